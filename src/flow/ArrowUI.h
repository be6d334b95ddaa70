#pragma once

#include "flow/Indicators.h"
#include "platform/core/Ref.h"
#include "platform/ui/RectTransform.h"

namespace rs {

// One off-screen arrow: its rectangle on the canvas and its kind.
struct ArrowUI {
    Ref<RectTransform> transform;
    Indicators indicator = Indicators::Tower;

    ArrowUI() = default;
    ArrowUI(RectTransform* arrowTransform, Indicators kind) : transform(arrowTransform), indicator(kind) {}
};

} // namespace rs
