/*
 * Plays clips on one object through an AnimationPlayer that is filled lazily. The path setters
 * only mark the player as stale; the next call through player() rebuilds it from AnimationAssets.
 * Enabling registers the component with the AnimationSystem and disabling removes it, while Tick
 * moves the player on, writes its pose and then sends its events.
 */
#include "platform/animation/Animation.h"

#include "platform/animation/AnimationAssets.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/core/Engine.h"

#include <filesystem>

namespace rs {

void Animation::Register(TypeBuilder<Animation>& type) {
    type.Property("clip", &Animation::clipPath, &Animation::SetClipPath,
                  "The clip played (a file under \"clips/\").")
        .Property("clips", &Animation::clipPaths, &Animation::SetClipPaths,
                  "Further clips that Play can name.")
        .Field("playAutomatically", &Animation::playAutomatically,
               "Play the clip as soon as the object is active.")
        .Operation("Play", static_cast<void (Animation::*)()>(&Animation::Play))
        .Operation("Stop", &Animation::Stop);
}

void Animation::SetClipPath(std::string path) {
    clipPath_ = std::move(path);
    loaded_ = false;
}

void Animation::SetClipPaths(std::vector<std::string> paths) {
    clipPaths_ = std::move(paths);
    loaded_ = false;
}

void Animation::EnsureLoaded() {
    if (loaded_) {
        return;
    }
    // Set before loading, so a clip that fails is skipped and not tried again until a path is set.
    loaded_ = true;
    // Starting from a fresh player also drops the playing state, so changing a path ends the
    // current playback at the next reload.
    player_ = AnimationPlayer{};
    targets_.Reset();
    auto add = [this](const std::string& path) {
        if (auto clip = AnimationAssets::Clip(path)) {
            // An unnamed "clips/button_pulse.json" becomes "button_pulse". The name is taken first
            // because the clip pointer is moved away below.
            std::string name =
                clip->Name().empty() ? std::filesystem::path(path).stem().string() : clip->Name();
            player_.AddClip(std::move(clip), std::move(name));
        }
    };
    if (!clipPath_.empty()) {
        add(clipPath_); // first added: the default clip
    }
    for (const std::string& path : clipPaths_) {
        if (path != clipPath_) {
            add(path);
        }
    }
}

AnimationPlayer& Animation::player() {
    EnsureLoaded();
    return player_;
}

bool Animation::Play(const std::string& name) {
    return player().Play(name);
}
void Animation::Stop() {
    player().Stop();
}
bool Animation::IsPlaying() {
    return player().IsPlaying();
}
bool Animation::IsPlaying(const std::string& name) {
    return player().IsPlaying(name);
}
bool Animation::SetTime(const std::string& name, float seconds) {
    return player().SetTime(name, seconds);
}
bool Animation::SetSpeed(const std::string& name, float speed) {
    return player().SetSpeed(name, speed);
}

void Animation::Awake() {
    EnsureLoaded();
}

void Animation::OnEnable() {
    if (Engine* engine = Engine::Current()) {
        if (auto* system = engine->GetSystem<AnimationSystem>()) {
            system->Add(*this);
        }
    }
    // player() loads the clips if needed, which is why player_ can be used directly on the next
    // line.
    if (playAutomatically && player().ClipCount() > 0) {
        player_.Play();
    }
}

void Animation::OnDisable() {
    if (Engine* engine = Engine::Current()) {
        if (auto* system = engine->GetSystem<AnimationSystem>()) {
            system->Remove(*this);
        }
    }
}

void Animation::Tick(float dt) {
    // Uses player_ without loading, so after a path change the old clip runs on until something
    // calls player().
    if (!player_.IsPlaying()) {
        return;
    }
    player_.Update(dt);
    targets_.Apply(transform(), player_.Pose());
    if (!player_.Events().empty()) {
        // Works on a copy, since a called operation may reach this component and change the
        // player's own list during the loop.
        const std::vector<const AnimationEvent*> events = player_.Events();
        targets_.SendEvents(gameObject(), events);
    }
}

} // namespace rs
