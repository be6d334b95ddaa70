/*
 * Checks the settings in the order the struct declares them and returns at the first bad one, so a
 * second problem only shows once the first is corrected.
 */
#include "platform/navigation/NavAgentParams.h"

#include <cmath>

namespace rs {
namespace {

bool NonNegative(float v) {
    return std::isfinite(v) && v >= 0.0f;
}

} // namespace

std::string NavAgentParams::Validate() const {
    if (!NonNegative(speed)) {
        return "speed must be zero or more";
    }
    if (!NonNegative(angularSpeed)) {
        return "angularSpeed must be zero or more";
    }
    if (!NonNegative(acceleration)) {
        return "acceleration must be zero or more";
    }
    if (!NonNegative(stoppingDistance)) {
        return "stoppingDistance must be zero or more";
    }
    // NaN and infinity both slip past a plain <= 0 test, hence isfinite; 0 is refused too, unlike
    // the fields above.
    if (!std::isfinite(radius) || radius <= 0.0f) {
        return "radius must be a positive number";
    }
    if (!std::isfinite(height) || height <= 0.0f) {
        return "height must be a positive number";
    }
    return "";
}

} // namespace rs
