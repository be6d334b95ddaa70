// The soak run's verdict on memory (the run itself is the "soak_sanitized" test of sanitizer builds).

#include "game/Soak.h"

#include <gtest/gtest.h>

namespace rs {
namespace {

// Hand-written heap series go through the growth verdict, then the process's own memory readings
// are held against a block of known size.
constexpr size_t MB = 1024 * 1024;

TEST(Soak, MemoryThatKeepsRisingAtTheGridFailsTheRun) {
    struct Case {
        const char* what;
        std::vector<size_t> heap;
        bool warm;
        bool enough;
        bool growing;
    };
    // A rise of 1 MB per sample counts as growth when warm (40 to 45 MB) but not when cold (11 to
    // 14 MB); cold growth needs far larger steps, such as 11 to 90 MB over four samples.
    const std::vector<Case> cases = {
        {"steady after a round", {40 * MB, 41 * MB, 40 * MB, 40 * MB, 41 * MB, 40 * MB}, true, true, false},
        {"rising after a round", {40 * MB, 41 * MB, 42 * MB, 43 * MB, 44 * MB, 45 * MB}, true, true, true},
        {"first levels loading their templates", {11 * MB, 12 * MB, 13 * MB, 14 * MB}, false, true, false},
        {"far beyond any first loading", {11 * MB, 30 * MB, 60 * MB, 90 * MB}, false, true, true},
        {"too short", {11 * MB, 90 * MB}, false, false, false},
    };
    for (const Case& c : cases) {
        bool enough = false;
        std::string why;
        EXPECT_EQ(Soak::KeepsGrowing(c.heap, c.warm, enough, why), c.growing) << c.what << ": " << why;
        EXPECT_EQ(enough, c.enough) << c.what;
        EXPECT_FALSE(why.empty());
    }
}

TEST(Soak, MemoryFiguresAreReadFromTheProcess) {
    EXPECT_GT(Soak::ResidentBytes(), 1 * MB);
    EXPECT_GE(Soak::PeakResidentBytes(), Soak::ResidentBytes() / 2);
    const size_t before = Soak::HeapInUseBytes();
    std::vector<char> block(8 * MB, 1);
    // One of the 8 MB is slack for other heap changes between the two readings.
    EXPECT_GE(Soak::HeapInUseBytes(), before + 7 * MB);
    // Using the block after the measurement keeps its allocation from being optimised away.
    EXPECT_EQ(block[MB], 1);
}

} // namespace
} // namespace rs
