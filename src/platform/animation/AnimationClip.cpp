/*
 * Builds clips from JSON and samples them over time. FromJson reads tracks and events through
 * helpers that throw AnimationDataError with the field's path, and turns such an error into one
 * log line and an empty result. The checks made while loading, such as ordered keys and a length
 * that covers them, are what the sampling code relies on. For playback, LocalTime maps elapsed
 * time into the clip and Sample evaluates the tracks there.
 */
#include "platform/animation/AnimationClip.h"

#include "platform/animation/AnimationJson.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace rs {

using namespace animation_json;

namespace {

ClipTrack ReadTrack(const nlohmann::json& data, const std::string& field) {
    RequireObject(data, field);
    ClipTrack track;
    track.path = ReadString(data, "path", field, "");
    const std::string propertyName = ReadString(Require(data, "property", field), Field(field, "property"));
    const auto property = ParseAnimatedProperty(propertyName);
    if (!property) {
        throw AnimationDataError(Field(field, "property"),
                                 "unknown property \"" + propertyName +
                                     "\" (localPosition, localRotation or localScale)");
    }
    track.property = *property;
    const nlohmann::json& keys = RequireArray(data, "keys", field);
    // FromJson takes the last key's time of each track it reads, so an empty list must not get
    // through.
    if (keys.empty()) {
        throw AnimationDataError(Field(field, "keys"), "a track needs at least one key");
    }
    for (size_t i = 0; i < keys.size(); ++i) {
        const std::string keyField = Field(Field(field, "keys"), i);
        RequireObject(keys[i], keyField);
        ClipKeyframe key;
        key.time = ReadFloat(Require(keys[i], "time", keyField), Field(keyField, "time"));
        key.value = ReadVec3(Require(keys[i], "value", keyField), Field(keyField, "value"));
        // Evaluate's binary search needs keys in time order. Equal times are refused as well: 0,
        // 0.4, 0.4 fails at the third key.
        if (key.time < 0.0f || (!track.keys.empty() && key.time <= track.keys.back().time)) {
            throw AnimationDataError(Field(keyField, "time"), "key times must be at least 0 and increasing");
        }
        track.keys.push_back(key);
    }
    return track;
}

AnimationEvent ReadEvent(const nlohmann::json& data, const std::string& field) {
    RequireObject(data, field);
    AnimationEvent event;
    event.time = ReadFloat(Require(data, "time", field), Field(field, "time"));
    event.function = ReadString(Require(data, "function", field), Field(field, "function"));
    if (event.time < 0.0f) {
        throw AnimationDataError(Field(field, "time"), "must be at least 0");
    }
    if (event.function.empty()) {
        throw AnimationDataError(Field(field, "function"), "must name an operation");
    }
    // Counts the argument fields present, so an event with both "int" and "float" reaches 2 and is
    // refused, whatever their values.
    int arguments = 0;
    if (data.contains("string")) {
        event.argument = EventArgument::String;
        event.stringValue = ReadString(data["string"], Field(field, "string"));
        ++arguments;
    }
    if (data.contains("int")) {
        event.argument = EventArgument::Int;
        event.intValue = ReadInt(data["int"], Field(field, "int"));
        ++arguments;
    }
    if (data.contains("float")) {
        event.argument = EventArgument::Float;
        event.floatValue = ReadFloat(data["float"], Field(field, "float"));
        ++arguments;
    }
    if (arguments > 1) {
        throw AnimationDataError(field, "an event takes at most one argument");
    }
    return event;
}

} // namespace

std::optional<AnimationClip> AnimationClip::FromJson(const nlohmann::json& data, const std::string& source) {
    try {
        RequireObject(data, "");
        AnimationClip clip;
        clip.name_ = ReadString(data, "name", "", "");
        clip.looping_ = ReadBool(data, "loop", "", false);
        // Tracks the latest key or event time. With last keys at 0.4 and 0.9 and an event at 1.2
        // it ends at 1.2, which becomes the default length; a given length of 1.0 would be
        // refused.
        float latest = 0.0f;
        if (data.contains("tracks")) {
            const nlohmann::json& tracks = RequireArray(data, "tracks", "");
            for (size_t i = 0; i < tracks.size(); ++i) {
                clip.tracks_.push_back(ReadTrack(tracks[i], Field("tracks", i)));
                latest = std::max(latest, clip.tracks_.back().keys.back().time);
            }
        }
        if (data.contains("events")) {
            const nlohmann::json& events = RequireArray(data, "events", "");
            for (size_t i = 0; i < events.size(); ++i) {
                clip.events_.push_back(ReadEvent(events[i], Field("events", i)));
                latest = std::max(latest, clip.events_.back().time);
            }
        }
        clip.length_ = ReadFloat(data, "length", "", latest);
        if (clip.length_ < latest) {
            throw AnimationDataError("length", "shorter than the latest key or event (" +
                                                   std::to_string(latest) + " s)");
        }
        // EventsCrossed reports events in stored order, so they must be sorted by time. The stable
        // sort keeps events with the same time in file order.
        std::stable_sort(clip.events_.begin(), clip.events_.end(),
                         [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
        return clip;
    } catch (const AnimationDataError& error) {
        Log::Error("Animation clip " + source + ": " + error.what());
    }
    return std::nullopt;
}

// Parsing can throw before FromJson is reached, so it needs its own catch. Errors in the content
// are logged by FromJson, which keeps each failure to one message.
std::optional<AnimationClip> AnimationClip::LoadFile(const std::string& path) {
    nlohmann::json data;
    try {
        data = ParseFile(path);
    } catch (const AnimationDataError& error) {
        Log::Error("Animation clip " + path + ": " + error.what());
        return std::nullopt;
    }
    return FromJson(data, path);
}

Vec3 AnimationClip::Evaluate(const ClipTrack& track, float time) {
    const std::vector<ClipKeyframe>& keys = track.keys;
    if (keys.empty()) {
        return Vec3{0.0f};
    }
    // These two returns hold the end values, and they also guarantee that the search below finds a
    // key after the first one and before the end, so both neighbours exist.
    if (time <= keys.front().time) {
        return keys.front().value;
    }
    if (time >= keys.back().time) {
        return keys.back().value;
    }
    // Finds the first key later than `time`. With keys 0 at 0 s and 60 at 0.4 s, time 0.1 gives t
    // = 0.25 and the value 15.
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const ClipKeyframe& key) { return t < key.time; });
    auto previous = next - 1;
    const float t = (time - previous->time) / (next->time - previous->time);
    return previous->value + (next->value - previous->value) * t;
}

// Writes one sample per track, in track order. The samples' paths are views into this clip, so the
// clip must outlive `out`.
void AnimationClip::Sample(float time, std::vector<ClipSample>& out) const {
    out.clear();
    for (const ClipTrack& track : tracks_) {
        out.push_back(ClipSample{track.path, track.property, Evaluate(track, time)});
    }
}

float AnimationClip::LocalTime(float elapsed) const {
    // Also keeps the looping branch from dividing by zero.
    if (length_ <= 0.0f) {
        return 0.0f;
    }
    if (!looping_) {
        return std::clamp(elapsed, 0.0f, length_);
    }
    // With length 0.8, elapsed 2.0 has passed 2 whole loops and gives 2.0 - 1.6 = 0.4. Floor also
    // wraps negative times upwards, -0.2 to 0.6. An elapsed time of exactly one length gives 0
    // here, while a clip that does not loop stays at its end.
    return elapsed - std::floor(elapsed / length_) * length_;
}

} // namespace rs
