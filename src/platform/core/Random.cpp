/*
 * Draws the game's numbers from one Mersenne Twister shared by the whole process, so the order of
 * calls decides what each caller gets. InitState sets both that generator and the separate seed
 * that KeyedShare hashes without drawing. The sphere and circle points retry until one fits, so
 * they use up a varying number of draws.
 */
#include "platform/core/Random.h"

#include <cmath>

namespace rs {

namespace {

uint32_t& Seed() {
    static uint32_t seed = 12345u;
    return seed;
}

} // namespace

std::mt19937& Random::Generator() {
    static std::mt19937 generator(12345u);
    return generator;
}

void Random::InitState(uint32_t seed) {
    Seed() = seed;
    Generator().seed(seed);
}

float Random::KeyedShare(uint32_t key) {
    // SplitMix64's finaliser over (seed, key): neighbouring keys land far apart.
    uint64_t z = (static_cast<uint64_t>(Seed()) << 32 | key) + 0x9e3779b97f4a7c15ull;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    z ^= z >> 31;
    // The top 24 bits over 2^24 fit a float exactly, so the largest result is 1 - 2^-24 and
    // rounding never reaches 1.
    return static_cast<float>(static_cast<double>(z >> 40) / static_cast<double>(1ull << 24));
}

uint32_t Random::NewSeed() {
    return static_cast<uint32_t>(Generator()());
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) {
        return minInclusive;
    }
    // Our own mapping (not std::uniform_int_distribution) so results match across standard libraries.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Scales a 32-bit draw to 0..span-1: with span 6, a draw of 0x80000000 gives 3. The span is
    // below 2^32, so the product fits in 64 bits.
    const uint64_t r = (static_cast<uint64_t>(Generator()()) * span) >> 32;
    return static_cast<int>(minInclusive + static_cast<int64_t>(r));
}

float Random::value() {
    return static_cast<float>(static_cast<double>(Generator()()) / static_cast<double>(0xFFFFFFFFu));
}

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * value();
}

Vec3 Random::insideUnitSphere() {
    for (;;) {
        // Braces fix the order of the three draws from left to right, which function arguments
        // would not.
        const Vec3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (glm::dot(p, p) <= 1.0f) {
            return p;
        }
    }
}

Vec2 Random::insideUnitCircle() {
    for (;;) {
        const Vec2 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (glm::dot(p, p) <= 1.0f) {
            return p;
        }
    }
}

} // namespace rs
