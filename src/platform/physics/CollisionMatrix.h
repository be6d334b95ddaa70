#pragma once

#include <array>
#include <cstdint>

namespace rs {

// Which of the 32 layers collide with which; symmetric, everything collides by default.
class CollisionMatrix {
public:
    static constexpr int kLayerCount = 32;

    CollisionMatrix();

    // Out-of-range layers are ignored by Set and never collide in Collides.
    void Set(int layerA, int layerB, bool collide);
    bool Collides(int layerA, int layerB) const;
    // Bit i set = `layer` collides with layer i; 0 for an out-of-range layer.
    uint32_t Mask(int layer) const;

    friend bool operator==(const CollisionMatrix&, const CollisionMatrix&) = default;

private:
    std::array<uint32_t, kLayerCount> rows_;
};

} // namespace rs
