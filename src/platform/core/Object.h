#pragma once

#include <cstdint>
#include <string>

namespace rs {

// Index + generation into the process-wide object table. Zero index means null.
struct ObjectHandle {
    uint32_t index = 0;
    uint32_t generation = 0;
    bool operator==(const ObjectHandle&) const = default;
};

// Base of everything a Ref<T> can point at: game objects, their transforms and components.
// Registers itself in the object table on construction and leaves it on destruction, which is what
// makes every Ref to it compare equal to null from then on.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Stable, non-zero, never reused while the process runs.
    int32_t GetInstanceID() const { return instanceId_; }
    ObjectHandle Handle() const { return handle_; }

    // The id the next object will get.
    static int32_t NextInstanceID();

    // Looks up a live object by handle; nullptr once it is gone.
    static Object* Resolve(ObjectHandle handle);

private:
    ObjectHandle handle_;
    int32_t instanceId_;
};

} // namespace rs
