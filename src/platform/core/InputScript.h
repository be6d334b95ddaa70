#pragma once

#include "platform/core/Input.h"
#include "platform/core/Math.h"

#include <optional>
#include <string>
#include <vector>

namespace rs {

// A scripted input file for headless runs: one event a line, '#' starts a comment, frames count
// from 0 (the first frame of the run is frame 0):
//   <frame> touch <began|moved|stationary|ended|canceled> <x> <y>
//   <frame> mouse <down|held|up> <x> <y>
//   <frame> key <NAME>             (G, B, K, S, F1, Space, …)
//   <frame> focus <lost|gained>
//   <frame> pause <on|off>
//   <frame> quit
//   <frame> press <object path>    (press and release of an interface control at its centre)
// Positions are pixels from the lower-left corner.
struct InputEvent {
    enum class Kind { Touch, Mouse, Key, Focus, Pause, Quit, Press };
    int64_t frame = 0;
    Kind kind = Kind::Touch;
    std::string action; // began / moved / down / lost / on …
    Vec2 position{0.0f};
    KeyCode key = KeyCode::None;
    std::string path;
    int line = 0;
};

class InputScript {
public:
    // Parses the whole text; on the first malformed line returns nullopt with `error` naming it.
    static std::optional<InputScript> Parse(const std::string& text, const std::string& fileName,
                                            std::string& error);
    static std::optional<InputScript> Load(const std::string& path, std::string& error);

    const std::vector<InputEvent>& Events() const { return events_; }
    // The events of one frame, in file order.
    std::vector<const InputEvent*> EventsAt(int64_t frame) const;
    void Add(InputEvent event);

private:
    std::vector<InputEvent> events_;
};

} // namespace rs
