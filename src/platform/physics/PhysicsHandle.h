#pragma once

#include <cstdint>

namespace rs {

// A weak handle to an object of a PhysicsWorld: slot index + generation. Generation 0 is the null
// handle; a handle whose object was destroyed stays invalid because the slot's generation moves on.
struct PhysicsHandle {
    uint32_t index = 0;
    uint32_t generation = 0;

    bool valid() const { return generation != 0; }
    friend bool operator==(const PhysicsHandle&, const PhysicsHandle&) = default;
};

} // namespace rs
