#pragma once

#include "platform/core/Math.h"

#include <cstdint>
#include <random>

namespace rs {

// The game's random numbers: one seeded generator per engine (a headless run's --seed), so the same
// seed and input give the same run.
class Random {
public:
    // [min, max) for integers, as the game uses them; max <= min gives min.
    static int Range(int minInclusive, int maxExclusive);
    // [min, max] for floats (both ends included).
    static float Range(float minInclusive, float maxInclusive);
    static float value(); // [0, 1]
    static Vec3 insideUnitSphere();
    static Vec2 insideUnitCircle();
    static void InitState(uint32_t seed);
    // A fresh seed drawn from the game's generator, for a generator of one's own.
    static uint32_t NewSeed();
    // A share in [0, 1) fixed by the run's seed and `key` alone: the generator is not drawn from, so
    // the other random numbers of the run stay as they were (a weapon's first-cycle phase).
    static float KeyedShare(uint32_t key);
    static std::mt19937& Generator();
};

} // namespace rs
