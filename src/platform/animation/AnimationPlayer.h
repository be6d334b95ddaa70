#pragma once

#include "platform/animation/AnimationClip.h"
#include "platform/animation/AnimationPose.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rs {

// Plays one of a set of named clips at a time, without a state machine.
//
// Play starts a clip (or lets it go on, without rewinding, when it already plays) and stops the
// others; Stop stops and rewinds. Each clip keeps its own time and speed, which may be set while it
// plays or not. A clip that does not loop stops by itself at its end, after its final pose and events
// were delivered, and rewinds. A clip that plays at speed 0 stays playing and holds its pose.
class AnimationPlayer {
public:
    // Adds a clip under `name` (the clip's own name when empty); a clip of the same name is replaced.
    // The first clip added becomes the default one. Null clips are ignored.
    void AddClip(std::shared_ptr<const AnimationClip> clip, std::string name = {});
    bool SetDefaultClip(std::string_view name);
    std::string_view DefaultClip() const;
    size_t ClipCount() const { return clips_.size(); }

    // The default clip when `name` is empty. False (and a warning) for an unknown clip.
    bool Play(std::string_view name = {});
    void Stop();
    bool Stop(std::string_view name);
    bool IsPlaying() const { return playing_ >= 0; }
    bool IsPlaying(std::string_view name) const;

    bool SetTime(std::string_view name, float seconds);
    bool SetSpeed(std::string_view name, float speed);
    float GetTime(std::string_view name) const;
    float GetSpeed(std::string_view name) const;

    void Update(float dt);

    // The events passed in the last Update, in order; valid until clips are added.
    const std::vector<const AnimationEvent*>& Events() const { return events_; }
    // Values written by the last Update (nothing while no clip plays).
    const AnimationPose& Pose() const { return pose_; }

private:
    struct Entry {
        std::string name;
        std::shared_ptr<const AnimationClip> clip;
        std::vector<uint32_t> trackBindings;
        float time = 0.0f;
        float speed = 1.0f;
        bool justStarted = false;
    };

    int Find(std::string_view name) const;
    int FindOrWarn(std::string_view name) const;

    std::vector<Entry> clips_;
    int default_ = -1;
    int playing_ = -1;
    std::vector<const AnimationEvent*> events_;
    AnimationPose pose_;
};

} // namespace rs
