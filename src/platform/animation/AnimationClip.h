#pragma once

#include "platform/animation/AnimationPose.h"
#include "platform/core/Math.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rs {

struct ClipKeyframe {
    float time = 0.0f;
    Vec3 value{0.0f};
};

// Keys of one property of one transform, sorted by time. Between keys the value is interpolated
// linearly (rotations per Euler angle, as authored); before the first and after the last key it holds.
struct ClipTrack {
    std::string path;
    AnimatedProperty property = AnimatedProperty::LocalPosition;
    std::vector<ClipKeyframe> keys;
};

enum class EventArgument : uint8_t { None, String, Int, Float };

// At `time` seconds into the clip, the operation named `function` is called on the components of the
// animated object, with at most one argument.
struct AnimationEvent {
    float time = 0.0f;
    std::string function;
    EventArgument argument = EventArgument::None;
    std::string stringValue;
    int intValue = 0;
    float floatValue = 0.0f;
};

struct ClipSample {
    std::string_view path; // points into the clip
    AnimatedProperty property = AnimatedProperty::LocalPosition;
    Vec3 value{0.0f};
};

// An animation clip: transform tracks, a length, a loop flag and events. Immutable once loaded.
//
// File format (JSON):
//   { "name": "Attack", "length": 0.8, "loop": false,
//     "tracks": [ { "path": "Body/Arm", "property": "localRotation",
//                   "keys": [ { "time": 0, "value": [0, 0, 0] }, { "time": 0.4, "value": [60, 0, 0] } ] } ],
//     "events": [ { "time": 0.4, "function": "Hit" }, { "time": 0.5, "function": "Say", "string": "hi" } ] }
// "length" defaults to the latest key or event time; keys and events must lie within [0, length].
// An event takes at most one of "string", "int", "float".
class AnimationClip {
public:
    // Bad data logs an error naming `source` and the field, and returns nothing.
    static std::optional<AnimationClip> FromJson(const nlohmann::json& data, const std::string& source);
    static std::optional<AnimationClip> LoadFile(const std::string& path);

    const std::string& Name() const { return name_; }
    float Length() const { return length_; }
    bool IsLooping() const { return looping_; }
    const std::vector<ClipTrack>& Tracks() const { return tracks_; }
    const std::vector<AnimationEvent>& Events() const { return events_; } // sorted by time

    static Vec3 Evaluate(const ClipTrack& track, float time);
    // Every track at `time` (clamped to the clip, not wrapped); `out` is cleared first.
    void Sample(float time, std::vector<ClipSample>& out) const;

    // Clip time for a state time of `elapsed` seconds: wrapped when looping, else clamped.
    float LocalTime(float elapsed) const;

    // Calls out(event) for each event passed while the state time went from `from` to `to` seconds,
    // that is every event instance with from < t <= to, in time order. A looping clip repeats its
    // events every loop (an event at the clip's end comes before the next loop's event at 0); a clip
    // that does not loop passes each event once. The event instance at t = 0 is never included: the
    // players deliver it when they enter the clip. A huge step passes at most kMaxLoopsPerStep loops.
    template <typename Out> void EventsCrossed(float from, float to, Out&& out) const {
        if (events_.empty() || !(to > from)) {
            return;
        }
        if (!looping_ || length_ <= 0.0f) {
            for (const AnimationEvent& event : events_) {
                if (event.time > from && event.time <= to) {
                    out(event);
                }
            }
            return;
        }
        long last = static_cast<long>(std::floor(to / length_));
        long first = std::max(static_cast<long>(std::floor(from / length_)), last - kMaxLoopsPerStep);
        for (long loop = first; loop <= last; ++loop) {
            const float base = static_cast<float>(loop) * length_;
            for (const AnimationEvent& event : events_) {
                const float t = base + event.time;
                if (t > from && t <= to) {
                    out(event);
                }
            }
        }
    }

    static constexpr long kMaxLoopsPerStep = 64;

private:
    std::string name_;
    float length_ = 0.0f;
    bool looping_ = false;
    std::vector<ClipTrack> tracks_;
    std::vector<AnimationEvent> events_;
};

} // namespace rs
