#pragma once

#include "platform/core/Math.h"

namespace rs {

// What the game asks of the page it runs in (web/index.html): the viewport's size in CSS pixels, the
// safe area's insets (CSS env(safe-area-inset-*)) in drawable pixels, and telling the page that the
// first frame is drawn (it takes the loading screen away). Under node, without a page, the viewport
// is 0 by 0 and the insets are 0.
class WebPage {
public:
    static Vec2 ViewportSize();
    // Left, top, right, bottom, scaled by the device pixel ratio.
    static void SafeAreaInsets(int& left, int& top, int& right, int& bottom);
    static void FirstFrameDrawn();
    // Whether the touch `id` (the browser's touch identifier) that just ended was cancelled by the
    // system (touchcancel) rather than lifted; asking forgets it.
    static bool TakeTouchCanceled(long long id);
};

} // namespace rs
