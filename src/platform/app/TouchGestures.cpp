/*
 * Follows a gesture from the first landing to the last lift. An empty down_ is what starts a new
 * one, and a spoiled gesture stays spoiled until then.
 */
#include "platform/app/TouchGestures.h"

namespace rs {

void TouchGestures::FingerDown(std::int64_t finger, Vec2 position, double seconds) {
    if (down_.empty()) {
        start_ = seconds;
        fingers_ = 0;
        spoiled_ = false;
    }
    if (seconds - start_ > kLandWindow) {
        spoiled_ = true;
    }
    if (down_.emplace(finger, position).second) {
        ++fingers_;
    }
}

void TouchGestures::FingerMove(std::int64_t finger, Vec2 position) {
    const auto it = down_.find(finger);
    // Measured from the landing point, so a slow drift adds up.
    if (it != down_.end() && glm::length(position - it->second) > kSlop) {
        spoiled_ = true;
    }
}

int TouchGestures::FingerUp(std::int64_t finger, double seconds) {
    if (down_.erase(finger) == 0 || !down_.empty()) {
        return 0;
    }
    // Landings at 0.0 and 0.2 s with the last lift at 0.5 s give 2; a lift at 0.7 s gives 0.
    const bool tap = !spoiled_ && fingers_ >= 2 && seconds - start_ <= kMaxDuration;
    return tap ? fingers_ : 0;
}

} // namespace rs
