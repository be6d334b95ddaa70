/*
 * Feeds scripted finger events into TouchGestures and checks the finger count that comes back when
 * the last finger lifts. Play runs a script through a new recogniser, so the table cases can't
 * affect one another; the last test keeps one recogniser across two gestures to check that the
 * second starts afresh. Times are passed in by hand as seconds, so no clock or touch device is
 * needed.
 */
#include "platform/app/TouchGestures.h"

#include <gtest/gtest.h>

namespace rs {
namespace {

struct Touch {
    char what; // 'd'own, 'm'ove, 'u'p
    int finger;
    double seconds;
    Vec2 position{0.5f, 0.5f};
};

// Returns what the last FingerUp of the script gave, or 0 if no finger lifts; results of earlier
// lifts are overwritten. In "three fingers" the lift of finger 3 at 0.25 s decides the result.
int Play(const std::vector<Touch>& touches) {
    TouchGestures gestures;
    int last = 0;
    for (const Touch& t : touches) {
        if (t.what == 'd') {
            gestures.FingerDown(t.finger, t.position, t.seconds);
        } else if (t.what == 'm') {
            gestures.FingerMove(t.finger, t.position);
        } else {
            last = gestures.FingerUp(t.finger, t.seconds);
        }
    }
    return last;
}

TEST(TouchGesturesTest, TapsOfSeveralFingers) {
    struct Case {
        const char* name;
        std::vector<Touch> touches;
        int fingers;
    };
    const Case cases[] = {
        {"three fingers",
         {{'d', 1, 0.0}, {'d', 2, 0.05}, {'d', 3, 0.1}, {'u', 2, 0.2}, {'u', 1, 0.22}, {'u', 3, 0.25}},
         3},
        {"four fingers",
         {{'d', 1, 0.0},
          {'d', 2, 0.0},
          {'d', 3, 0.0},
          {'d', 4, 0.1},
          {'u', 1, 0.3},
          {'u', 2, 0.3},
          {'u', 3, 0.3},
          {'u', 4, 0.3}},
         4},
        {"one finger is the game's own", {{'d', 1, 0.0}, {'u', 1, 0.1}}, 0},
        {"held too long",
         {{'d', 1, 0.0}, {'d', 2, 0.0}, {'d', 3, 0.0}, {'u', 1, 0.7}, {'u', 2, 0.7}, {'u', 3, 0.7}},
         0},
        {"landed too late",
         {{'d', 1, 0.0}, {'d', 2, 0.0}, {'d', 3, 0.35}, {'u', 1, 0.4}, {'u', 2, 0.4}, {'u', 3, 0.4}},
         0},
        {"a finger slid",
         {{'d', 1, 0.0},
          {'d', 2, 0.0},
          {'d', 3, 0.0},
          {'m', 2, 0.1, {0.6f, 0.5f}},
          {'u', 1, 0.2},
          {'u', 2, 0.2},
          {'u', 3, 0.2}},
         0},
        {"a finger trembled",
         {{'d', 1, 0.0},
          {'d', 2, 0.0},
          {'d', 3, 0.0},
          {'m', 2, 0.1, {0.52f, 0.5f}},
          {'u', 1, 0.2},
          {'u', 2, 0.2},
          {'u', 3, 0.2}},
         3},
        {"fingers still down", {{'d', 1, 0.0}, {'d', 2, 0.0}, {'d', 3, 0.0}, {'u', 1, 0.2}}, 0},
        {"an unknown finger lifts", {{'u', 9, 0.0}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Play(c.touches), c.fingers);
    }
}

TEST(TouchGesturesTest, ASpoiledGestureDoesNotSpoilTheNext) {
    TouchGestures gestures;
    gestures.FingerDown(1, {0.5f, 0.5f}, 0.0);
    gestures.FingerDown(2, {0.5f, 0.5f}, 0.0);
    // Slides by 0.4, well past the 0.1 that already spoils a gesture in the table above.
    gestures.FingerMove(1, {0.9f, 0.5f});
    gestures.FingerUp(1, 0.1);
    EXPECT_EQ(gestures.FingerUp(2, 0.1), 0);
    // Uses finger ids 1 and 2 again on the same recogniser: a slide remembered from before would
    // turn the expected 3 into 0.
    for (int f = 1; f <= 3; ++f) {
        gestures.FingerDown(f, {0.5f, 0.5f}, 1.0);
    }
    gestures.FingerUp(1, 1.1);
    gestures.FingerUp(2, 1.1);
    EXPECT_EQ(gestures.FingerUp(3, 1.1), 3);
}

} // namespace
} // namespace rs
