#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/core/FieldCodec.h"

#include <memory>
#include <string>

namespace rs {

// A sound clip field of a component: the clip's asset path and the loaded clip, shared through the
// AudioSystem's cache. In data: "sounds/shot.wav" or "music/theme.ogg" (relative to the data), or
// null / "" for none. A clip file that is missing or unreadable is a load error naming the file, object and
// field.
class AudioClipRef {
public:
    AudioClipRef() = default;
    // Loads (or finds) the clip now; a bad file is logged and leaves an empty clip.
    explicit AudioClipRef(std::string path);

    const std::string& path() const { return path_; }
    // Null for an empty reference; an empty (silent) clip for a bad file.
    const std::shared_ptr<const AudioClip>& clip() const { return clip_; }
    bool empty() const { return path_.empty(); }
    // Seconds; 0 when there is no playable clip.
    float length() const { return clip_ ? clip_->Length() : 0.0f; }

    friend bool operator==(const AudioClipRef& a, const AudioClipRef& b) { return a.path_ == b.path_; }

private:
    std::string path_;
    std::shared_ptr<const AudioClip> clip_;
};

template <> struct FieldCodec<AudioClipRef> : PlainCopy<AudioClipRef> {
    static const char* TypeName() { return "sound clip"; }
    static nlohmann::json Schema() {
        return {{"type", {"string", "null"}},
                {"description", "a sound file under assets/, e.g. \"sounds/shot.wav\""}};
    }
    static bool Read(const nlohmann::json& j, AudioClipRef& out, LoadContext& ctx);
    static nlohmann::json Write(const AudioClipRef& v);
};

} // namespace rs
