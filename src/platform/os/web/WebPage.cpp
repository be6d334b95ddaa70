#include "platform/os/WebPage.h"

#include <cmath>
#include <emscripten.h>

namespace rs {

namespace {

// clang-format off
EM_JS(int, rs_page_viewport, (int height), {
    if (typeof window === 'undefined') {
        return 0;
    }
    return height ? window.innerHeight : window.innerWidth;
});
// clang-format on

// Module.rsSafeArea() (web/index.html) measures the CSS insets: [left, top, right, bottom].
// clang-format off
EM_JS(double, rs_page_inset, (int side), {
    if (typeof Module.rsSafeArea !== 'function') {
        return 0;
    }
    const inset = Module.rsSafeArea()[side] || 0;
    return inset * (window.devicePixelRatio || 1);
});
// clang-format on

// clang-format off
EM_JS(void, rs_page_first_frame, (), {
    if (typeof Module.rsFirstFrame === 'function') {
        Module.rsFirstFrame();
    }
});
// clang-format on

// The page keeps the identifiers of cancelled touches (index.html listens for touchcancel).
// clang-format off
EM_JS(int, rs_page_take_canceled, (double id), {
    const canceled = Module.rsCanceledTouches;
    if (!canceled || !canceled.has(id)) {
        return 0;
    }
    canceled.delete(id);
    return 1;
});
// clang-format on

int Inset(int side) {
    return static_cast<int>(std::lround(rs_page_inset(side)));
}

} // namespace

Vec2 WebPage::ViewportSize() {
    return {static_cast<float>(rs_page_viewport(0)), static_cast<float>(rs_page_viewport(1))};
}

void WebPage::SafeAreaInsets(int& left, int& top, int& right, int& bottom) {
    left = Inset(0);
    top = Inset(1);
    right = Inset(2);
    bottom = Inset(3);
}

void WebPage::FirstFrameDrawn() {
    rs_page_first_frame();
}

bool WebPage::TakeTouchCanceled(long long id) {
    return rs_page_take_canceled(static_cast<double>(id)) != 0;
}

} // namespace rs
