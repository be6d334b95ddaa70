/*
 * Converts a sound clip field between its JSON path and a loaded reference. Reading checks the
 * kind of value, the path's form, the file's existence and finally its contents, and stops at the
 * first problem with an error on the context.
 */
#include "platform/audio/AudioClipRef.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/Assets.h"

#include <SDL.h>

namespace rs {

// path_ is declared before clip_ and so is initialised first; the lookup must use path_, as the
// parameter has been moved from.
AudioClipRef::AudioClipRef(std::string path)
    : path_(std::move(path)), clip_(AudioSystem::Get().Clip(path_)) {}

bool FieldCodec<AudioClipRef>::Read(const nlohmann::json& j, AudioClipRef& out, LoadContext& ctx) {
    if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
        out = AudioClipRef();
        return true;
    }
    if (!j.is_string()) {
        ctx.Error("expected a sound clip path such as \"sounds/shot.wav\" or null, found " +
                  detail::JsonKindName(j));
        return false;
    }
    const std::string path = j.get<std::string>();
    if (const std::string problem = Assets::PathProblem(path); !problem.empty()) {
        ctx.Error(path.find("..") != std::string::npos
                      ? "sound clip paths may not leave the assets folder: \"" + path + "\""
                      : problem);
        return false;
    }
    // Checked here rather than left to the loader so the message names the object and field.
    if (!Assets::Exists(path)) {
        ctx.Error("sound clip \"" + path + "\" not found (" + Assets::Resolve(path) + ")");
        return false;
    }
    out = AudioClipRef(path);
    // Constructing the reference does not fail on a bad file, so its clip is tested here. By then
    // out has been overwritten, even though false is returned.
    if (!out.clip()->IsValid()) {
        ctx.Error("sound clip \"" + path + "\" is not a readable sound file");
        return false;
    }
    return true;
}

nlohmann::json FieldCodec<AudioClipRef>::Write(const AudioClipRef& v) {
    return v.empty() ? nlohmann::json(nullptr) : nlohmann::json(v.path());
}

} // namespace rs
