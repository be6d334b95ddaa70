#pragma once

namespace rs {

// The value rules of a slider: a value in [min, max] (bounds given the wrong way round are swapped),
// rounded to whole numbers when asked, and its position 0–1 along the track.
class SliderMath {
public:
    static float ClampValue(float value, float minValue, float maxValue, bool wholeNumbers);
    // 0 at min, 1 at max; 0 when min equals max.
    static float Normalized(float value, float minValue, float maxValue);
    // The value at a position 0–1 along the track (clamped), with the slider's rounding.
    static float FromNormalized(float normalized, float minValue, float maxValue, bool wholeNumbers);
};

} // namespace rs
