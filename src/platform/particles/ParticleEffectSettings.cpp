/*
 * Turns a JSON object into the settings of a particle effect and evaluates their colour and size
 * curves over a particle's life. FromJson sends each member through a typed reader; a reader that
 * meets a wrong value throws SettingsError, which FromJson catches, logs and turns into an empty
 * result. Once every member is read, Sanitize limits the numbers and sorts the timed keys. ColorAt
 * and SizeAt search those keys front to back, so settings filled in by other means need Sanitize
 * before they are evaluated.
 */
#include "platform/particles/ParticleEffectSettings.h"

#include "platform/core/JsonText.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace rs {

namespace {

class SettingsError : public std::runtime_error {
public:
    // The text starts with the path of the field, as in "bursts[1].count: missing", so the log
    // line points at the exact entry.
    SettingsError(const std::string& field, const std::string& message)
        : std::runtime_error(field + ": " + message) {}
};

float ReadNumber(const nlohmann::json& value, const std::string& field) {
    const auto number = JsonText::Float(value);
    if (!number) {
        throw SettingsError(field, "expected a finite number");
    }
    return *number;
}

Vec4 ReadColor(const nlohmann::json& value, const std::string& field) {
    // The size is checked before value[0] is touched, because indexing past the end of a const
    // array is undefined. Components are not clamped here: a value above 1 passes through.
    if (!value.is_array() || (value.size() != 3 && value.size() != 4) || !value[0].is_number()) {
        throw SettingsError(field, "expected a colour [r, g, b] or [r, g, b, a]");
    }
    // With three components the loop leaves the fourth at its starting value.
    Vec4 color{1.0f};
    for (size_t i = 0; i < value.size(); ++i) {
        color[static_cast<int>(i)] = ReadNumber(value[i], field + "[" + std::to_string(i) + "]");
    }
    return color;
}

// A single number becomes a range with equal ends: 2 gives {2, 2}. A pair keeps its order, so [1,
// 3] is accepted, [2, 2] too, and [3, 1] throws instead of being swapped.
ParticleRange ReadRange(const nlohmann::json& value, const std::string& field) {
    if (value.is_array()) {
        if (value.size() != 2) {
            throw SettingsError(field, "expected a number or a range [min, max]");
        }
        ParticleRange range{ReadNumber(value[0], field + "[0]"), ReadNumber(value[1], field + "[1]")};
        if (range.max < range.min) {
            throw SettingsError(field, "the range's max is below its min");
        }
        return range;
    }
    const float constant = ReadNumber(value, field);
    return ParticleRange{constant, constant};
}

bool ReadFlag(const nlohmann::json& value, const std::string& field) {
    if (!value.is_boolean()) {
        throw SettingsError(field, "expected true or false");
    }
    return value.get<bool>();
}

const nlohmann::json& ReadArray(const nlohmann::json& value, const std::string& field) {
    if (!value.is_array()) {
        throw SettingsError(field, "expected an array");
    }
    return value;
}

// The key must be checked first, since operator[] on a const object does not insert a missing one.
// An entry that is no object is reported the same way: bursts given as [5] fails with
// "bursts[0].count: missing". The reference returned points into the caller's document.
const nlohmann::json& Member(const nlohmann::json& object, const char* key, const std::string& field) {
    if (!object.is_object() || !object.contains(key)) {
        throw SettingsError(field + "." + key, "missing");
    }
    return object[key];
}

template <typename Key> void SortByTime(std::vector<Key>& keys) {
    // Stable, so keys of equal time stay in file order. Two colour keys at 0.5 therefore make a
    // clean step: the first is reached at 0.5 and the second starts the next span.
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}

} // namespace

std::string_view ToString(ParticleShape shape) {
    return shape == ParticleShape::Sphere ? "sphere" : "cone";
}

// The match is exact and case-sensitive: "Cone" gives nullopt, which FromJson reports as an error.
std::optional<ParticleShape> ParseParticleShape(std::string_view name) {
    if (name == "cone") {
        return ParticleShape::Cone;
    }
    if (name == "sphere") {
        return ParticleShape::Sphere;
    }
    return std::nullopt;
}

Vec4 ParticleEffectSettings::ColorAt(float lifeFraction) const {
    if (colorOverLifetime.empty()) {
        return Vec4{1.0f};
    }
    if (lifeFraction <= colorOverLifetime.front().time) {
        return colorOverLifetime.front().color;
    }
    for (size_t i = 1; i < colorOverLifetime.size(); ++i) {
        const ParticleColorKey& next = colorOverLifetime[i];
        if (lifeFraction <= next.time) {
            const ParticleColorKey& previous = colorOverLifetime[i - 1];
            const float span = next.time - previous.time;
            // The earlier checks have already ruled out fractions up to previous.time, so t is
            // above 0 and at most 1.
            const float t = span > 0.0f ? (lifeFraction - previous.time) / span : 1.0f;
            return previous.color + (next.color - previous.color) * t;
        }
    }
    return colorOverLifetime.back().color;
}

// The same search as ColorAt, on the size keys; without keys the result is 1. Keys of size 1 at
// time 0 and size 0 at time 1 give 1 + (0 - 1) * 0.25 = 0.75 at a quarter of the life.
float ParticleEffectSettings::SizeAt(float lifeFraction) const {
    if (sizeOverLifetime.empty()) {
        return 1.0f;
    }
    if (lifeFraction <= sizeOverLifetime.front().time) {
        return sizeOverLifetime.front().size;
    }
    for (size_t i = 1; i < sizeOverLifetime.size(); ++i) {
        const ParticleSizeKey& next = sizeOverLifetime[i];
        if (lifeFraction <= next.time) {
            const ParticleSizeKey& previous = sizeOverLifetime[i - 1];
            const float span = next.time - previous.time;
            const float t = span > 0.0f ? (lifeFraction - previous.time) / span : 1.0f;
            return previous.size + (next.size - previous.size) * t;
        }
    }
    return sizeOverLifetime.back().size;
}

// Mends values in place where FromJson's readers would reject them. The order of the steps
// matters: a minimum is settled before the maximum that is compared with it, and the duration
// before the bursts that must fit in it.
void ParticleEffectSettings::Sanitize(const std::string& source) {
    auto atLeast = [&](float& value, float minimum, const char* field) {
        // Written as a negated comparison so that NaN, which fails every comparison, is replaced
        // by the minimum as well.
        if (!(value >= minimum)) {
            Log::Warning("Particle effect " + source + ": " + field + " " + std::to_string(value) +
                         " raised to " + std::to_string(minimum));
            value = minimum;
        }
    };
    atLeast(duration, 0.05f, "duration");
    atLeast(startDelay, 0.0f, "startDelay");
    atLeast(rateOverTime, 0.0f, "rateOverTime");
    atLeast(startLifetime.min, 0.0f, "startLifetime");
    // Uses the minimum as just corrected: a lifetime of [-2, -1] first becomes [0, -1], then [0,
    // 0].
    atLeast(startLifetime.max, startLifetime.min, "startLifetime max");
    // Only the order of the two ends is enforced for speed; a negative startSpeed.min is kept, so
    // [-3, -1] stays as it is.
    atLeast(startSpeed.max, startSpeed.min, "startSpeed max");
    atLeast(startSize.min, 0.0f, "startSize");
    atLeast(startSize.max, startSize.min, "startSize max");
    atLeast(radius, 0.0f, "radius");
    coneAngle = math::Clamp(coneAngle, 0.0f, 90.0f);
    if (maxParticles < 0) {
        Log::Warning("Particle effect " + source + ": maxParticles below 0 raised to 0");
        maxParticles = 0;
    }
    // The simulation reserves room for every particle up front: a mistyped count must not ask for
    // gigabytes.
    constexpr int kParticleLimit = 100000;
    if (maxParticles > kParticleLimit) {
        Log::Warning("Particle effect " + source + ": maxParticles " + std::to_string(maxParticles) +
                     " lowered to " + std::to_string(kParticleLimit));
        maxParticles = kParticleLimit;
    }
    for (ParticleBurst& burst : bursts) {
        burst.count = std::max(burst.count, 0);
        // Relies on the duration raised above: with a duration of 0, now 0.05, a burst at 2 moves
        // to 0.05. Bursts past the end all land on the duration itself.
        burst.time = math::Clamp(burst.time, 0.0f, duration);
    }
    // Sorted only after clamping, as clamping can make times equal. With a duration of 5, bursts
    // at 9 and 7 both move to 5 and keep their file order.
    SortByTime(bursts);
    SortByTime(colorOverLifetime);
    SortByTime(sizeOverLifetime);
}

// Members absent from the JSON keep the defaults of the struct. The first wrong field ends the
// reading, and the half-filled settings are dropped, so a caller gets either a complete, sanitized
// result or nullopt.
std::optional<ParticleEffectSettings> ParticleEffectSettings::FromJson(const nlohmann::json& data,
                                                                       const std::string& source) {
    try {
        if (!data.is_object()) {
            throw SettingsError("(root)", "expected an object");
        }
        ParticleEffectSettings settings;
        for (auto it = data.begin(); it != data.end(); ++it) {
            const std::string& key = it.key();
            const nlohmann::json& value = it.value();
            if (key == "duration") {
                settings.duration = ReadNumber(value, key);
            } else if (key == "looping") {
                settings.looping = ReadFlag(value, key);
            } else if (key == "playOnAwake") {
                settings.playOnAwake = ReadFlag(value, key);
            } else if (key == "startDelay") {
                settings.startDelay = ReadNumber(value, key);
            } else if (key == "rateOverTime") {
                settings.rateOverTime = ReadNumber(value, key);
            } else if (key == "bursts") {
                const nlohmann::json& bursts = ReadArray(value, key);
                for (size_t i = 0; i < bursts.size(); ++i) {
                    const std::string field = key + "[" + std::to_string(i) + "]";
                    const nlohmann::json& count = Member(bursts[i], "count", field);
                    const auto n = JsonText::Int(count);
                    // Both tests are needed: nlohmann stores 3.0 as a floating-point number, so
                    // is_number_integer refuses it, and n must hold a value before it is
                    // dereferenced below.
                    if (!count.is_number_integer() || !n) {
                        throw SettingsError(field + ".count", "expected an integer");
                    }
                    settings.bursts.push_back(
                        ParticleBurst{ReadNumber(Member(bursts[i], "time", field), field + ".time"), *n});
                }
            } else if (key == "startLifetime") {
                settings.startLifetime = ReadRange(value, key);
            } else if (key == "startSpeed") {
                settings.startSpeed = ReadRange(value, key);
            } else if (key == "startSize") {
                settings.startSize = ReadRange(value, key);
            } else if (key == "startColor") {
                // A nested array marks a pair: [1, 0, 0] is one colour, [[1, 0, 0], [0, 0, 1]] is
                // two. The empty check comes before value[0] is read.
                if (value.is_array() && !value.empty() && value[0].is_array()) {
                    if (value.size() != 2) {
                        throw SettingsError(key, "expected a colour or a pair of colours");
                    }
                    settings.startColor = {ReadColor(value[0], key + "[0]"),
                                           ReadColor(value[1], key + "[1]")};
                } else {
                    const Vec4 color = ReadColor(value, key);
                    // One colour fills both ends, so the setting has the same form either way.
                    settings.startColor = {color, color};
                }
            } else if (key == "colorOverLifetime") {
                const nlohmann::json& keys = ReadArray(value, key);
                for (size_t i = 0; i < keys.size(); ++i) {
                    const std::string field = key + "[" + std::to_string(i) + "]";
                    // Braced initializers run left to right, so an entry lacking both members is
                    // reported for its time first.
                    settings.colorOverLifetime.push_back(
                        ParticleColorKey{ReadNumber(Member(keys[i], "time", field), field + ".time"),
                                         ReadColor(Member(keys[i], "color", field), field + ".color")});
                }
            } else if (key == "sizeOverLifetime") {
                const nlohmann::json& keys = ReadArray(value, key);
                for (size_t i = 0; i < keys.size(); ++i) {
                    const std::string field = key + "[" + std::to_string(i) + "]";
                    settings.sizeOverLifetime.push_back(
                        ParticleSizeKey{ReadNumber(Member(keys[i], "time", field), field + ".time"),
                                        ReadNumber(Member(keys[i], "size", field), field + ".size")});
                }
            } else if (key == "gravityModifier") {
                settings.gravityModifier = ReadNumber(value, key);
            } else if (key == "shape") {
                // The type is tested before get<std::string>, which throws nlohmann's own
                // exception on a non-string; the catch below takes only SettingsError.
                const auto shape =
                    value.is_string() ? ParseParticleShape(value.get<std::string>()) : std::nullopt;
                if (!shape) {
                    throw SettingsError(key, "expected \"cone\" or \"sphere\"");
                }
                settings.shape = *shape;
            } else if (key == "coneAngle") {
                settings.coneAngle = ReadNumber(value, key);
            } else if (key == "radius") {
                settings.radius = ReadNumber(value, key);
            } else if (key == "maxParticles") {
                const auto n = JsonText::Int(value);
                if (!value.is_number_integer() || !n) {
                    throw SettingsError(key, "expected an integer");
                }
                settings.maxParticles = *n;
            } else if (key == "worldSpace") {
                settings.worldSpace = ReadFlag(value, key);
            } else {
                // A misspelt name rejects the whole effect instead of silently leaving a default
                // in place.
                throw SettingsError(key, "unknown field");
            }
        }
        // Has to wait until the loop ends: the bursts are clamped to the duration, which may be
        // read after them.
        settings.Sanitize(source);
        return settings;
    } catch (const SettingsError& error) {
        Log::Error("Particle effect " + source + ": " + error.what());
    }
    return std::nullopt;
}

} // namespace rs
