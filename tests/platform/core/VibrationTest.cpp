#include "RecordingVibrator.h"

#include <gtest/gtest.h>

namespace rs::test {
namespace {

TEST(Vibration, APulseReachesTheVibratorOnlyWhenSwitchedOnAndThereIsOne) {
    EXPECT_FALSE(Vibration::Pulse(40)); // none installed (a headless run): nothing to do
    struct Case {
        bool enabled;
        bool available;
        int milliseconds;
        bool felt;
    };
    const Case cases[] = {
        {true, true, 40, true},
        {false, true, 40, false}, // the player switched vibration off
        {true, false, 40, false}, // a device without haptics
        {true, true, 0, false},
    };
    for (const Case& c : cases) {
        RecordingVibrator::Scope scope;
        scope.log->available = c.available;
        Vibration::SetEnabled(c.enabled);
        EXPECT_EQ(Vibration::Pulse(c.milliseconds), c.felt);
        EXPECT_EQ(scope.log->pulses, c.felt ? std::vector<int>{c.milliseconds} : std::vector<int>{});
    }
}

} // namespace
} // namespace rs::test
