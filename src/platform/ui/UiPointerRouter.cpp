/*
 * Turns the pointer's state in successive frames into press, drag and release events for one
 * captured control.
 */
#include "platform/ui/UiPointerRouter.h"

namespace rs {

std::vector<UiPointerEvent> UiPointerRouter::Update(bool down, const Vec2& position, const HitTest& hitTest) {
    std::vector<UiPointerEvent> events;
    if (down && !wasDown_) {
        // The capture is decided on this first frame alone: sliding onto a control with the
        // pointer already down captures nothing, since wasDown_ is then true.
        captured_ = hitTest ? hitTest(position) : 0;
        if (captured_ != 0) {
            events.push_back({UiPointerEvent::Kind::Press, captured_, position, true});
        }
    } else if (down && captured_ != 0) {
        events.push_back({UiPointerEvent::Kind::Drag, captured_, position, false});
    } else if (!down && wasDown_ && captured_ != 0) {
        const bool inside = hitTest && hitTest(position) == captured_;
        events.push_back({UiPointerEvent::Kind::Release, captured_, position, inside});
        captured_ = 0;
    }
    wasDown_ = down;
    return events;
}

} // namespace rs
