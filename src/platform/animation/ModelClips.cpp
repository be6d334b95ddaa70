/*
 * Builds clips for the animation system by writing a model's node tracks out as clip JSON and
 * handing that to AnimationClip::FromJson. Load splits the reference, loads the model and finds
 * the animation in it, then passes it to FromAnimation, which does the conversion. The keys of a
 * track are handled in order, because a rotation key is chosen relative to the key written before
 * it. A missing model or animation is logged and gives nullopt.
 */
#include "platform/animation/ModelClips.h"

#include "platform/core/Log.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace rs {
namespace {

// Every rotation has two Euler triples, (x, y, z) and (180 - x, y + 180, z + 180). Interpolating per
// angle only follows the rotation when consecutive keys use the same family, so each key takes the
// triple (unwrapped by whole turns) nearest to the key before it.
Vec3 NearestEuler(const Quat& rotation, const Vec3& previous, bool first) {
    const Vec3 a = math::EulerAngles(rotation);
    const Vec3 b{180.0f - a.x, a.y + 180.0f, a.z + 180.0f};
    if (first) {
        // Pitch within ±90 degrees reads best in data.
        return Vec3{a.x > 180.0f ? a.x - 360.0f : a.x, a.y > 180.0f ? a.y - 360.0f : a.y,
                    a.z > 180.0f ? a.z - 360.0f : a.z};
    }
    // An angle becomes the previous one plus the shortest signed difference, so it may leave the 0
    // to 360 range: after 350, an angle of 10 becomes 350 + 20 = 370.
    auto unwrap = [&](Vec3 v) {
        for (int axis = 0; axis < 3; ++axis) {
            v[axis] = previous[axis] + math::DeltaAngle(previous[axis], v[axis]);
        }
        return v;
    };
    const Vec3 ua = unwrap(a), ub = unwrap(b);
    auto distance = [&](const Vec3& v) {
        return std::abs(v.x - previous.x) + std::abs(v.y - previous.y) + std::abs(v.z - previous.z);
    };
    return distance(ub) < distance(ua) ? ub : ua;
}

} // namespace

std::optional<AnimationClip> ModelClips::Load(const std::string& reference) {
    std::string file, part, error;
    ModelAsset::Split(reference, file, part);
    const std::shared_ptr<const ModelAsset> model = ModelAsset::Load(file, error);
    if (!model) {
        Log::Error("Animation clip " + reference + ": " + error);
        return std::nullopt;
    }
    const ModelAsset::Animation* animation = model->FindAnimation(part);
    if (!animation) {
        Log::Error("Animation clip " + reference + ": no animation \"" + part + "\" in the model");
        return std::nullopt;
    }
    return FromAnimation(*animation, reference);
}

std::optional<AnimationClip> ModelClips::FromAnimation(const ModelAsset::Animation& animation,
                                                       const std::string& source) {
    nlohmann::json tracks = nlohmann::json::array();
    float length = 0.0f;
    for (const ModelAsset::Track& track : animation.tracks) {
        if (track.times.empty()) {
            continue;
        }
        nlohmann::json keys = nlohmann::json::array();
        Vec3 previous{0.0f};
        // Below zero, so that a first key at time 0 passes the `time <= lastTime` test.
        float lastTime = -1.0f;
        for (size_t k = 0; k < track.times.size(); ++k) {
            const Vec4& raw = track.values[k];
            Vec3 value{raw.x, raw.y, raw.z};
            if (track.channel == ModelAsset::Channel::Rotation) {
                value = NearestEuler(Quat{raw.x, raw.y, raw.z, raw.w}, previous, k == 0);
            }
            float time = track.times[k];
            if (track.step && k > 0) {
                // Hold the previous value until just before this key.
                const float hold = std::max(lastTime + 1e-4f, time - 1e-4f);
                // With keys at 0 and 1 the hold key lands at 0.9999, so the jump takes 0.0001 s.
                // Keys closer together than that leave no room for one: hold is then not below
                // time.
                if (hold < time) {
                    keys.push_back({{"time", hold}, {"value", {previous.x, previous.y, previous.z}}});
                    lastTime = hold;
                }
            }
            if (time <= lastTime) {
                continue; // equal key times: the first one wins
            }
            keys.push_back({{"time", time}, {"value", {value.x, value.y, value.z}}});
            lastTime = time;
            // A skipped key does not get here, so the next rotation is compared with the last key
            // written.
            previous = value;
            // Skipped keys do not count; the clip ends at the latest kept key of all its tracks,
            // or at 0 without keys.
            length = std::max(length, time);
        }
        const char* property = track.channel == ModelAsset::Channel::Translation ? "localPosition"
                               : track.channel == ModelAsset::Channel::Rotation  ? "localRotation"
                                                                                 : "localScale";
        tracks.push_back({{"path", track.path}, {"property", property}, {"keys", std::move(keys)}});
    }
    const nlohmann::json clip = {{"name", animation.name},
                                 {"length", length},
                                 {"loop", animation.loop},
                                 {"tracks", std::move(tracks)}};
    return AnimationClip::FromJson(clip, source);
}

} // namespace rs
