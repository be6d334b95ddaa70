/*
 * Converts between a slider's value and its position along the track without keeping state.
 * FromNormalized finishes in ClampValue, so dragged and assigned values obey the same rule.
 */
#include "platform/ui/SliderMath.h"

#include <algorithm>
#include <cmath>

namespace rs {

float SliderMath::ClampValue(float value, float minValue, float maxValue, bool wholeNumbers) {
    const float low = std::min(minValue, maxValue);
    const float high = std::max(minValue, maxValue);
    // Comparisons with NaN are false, so the clamp below would not catch it.
    if (std::isnan(value)) {
        value = low;
    }
    value = std::clamp(value, low, high);
    return wholeNumbers ? std::round(value) : value;
}

float SliderMath::Normalized(float value, float minValue, float maxValue) {
    if (minValue == maxValue) {
        return 0.0f;
    }
    // Reversed bounds work too: value 2 between 10 and 0 gives -8 / -10 = 0.8.
    return std::clamp((value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

float SliderMath::FromNormalized(float normalized, float minValue, float maxValue, bool wholeNumbers) {
    const float t = std::clamp(normalized, 0.0f, 1.0f);
    return ClampValue(minValue + (maxValue - minValue) * t, minValue, maxValue, wholeNumbers);
}

} // namespace rs
