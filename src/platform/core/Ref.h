#pragma once

#include "platform/core/Object.h"

#include <cstddef>
#include <type_traits>

namespace rs {

// A weak, generation-checked reference to an Object (a game object, transform or component).
// Compares equal to nullptr once the target is destroyed; dereferencing a null Ref is a
// programmer error.
template <typename T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : handle_(target ? static_cast<const Object*>(target)->Handle() : ObjectHandle{}) {}
    Ref(T& target) : Ref(&target) {}
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.Get()) {}

    T* Get() const {
        Object* object = Object::Resolve(handle_);
        return object ? static_cast<T*>(object) : nullptr;
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool Valid() const { return Get() != nullptr; }

    ObjectHandle Handle() const { return handle_; }
    void Reset() { handle_ = {}; }

    friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }
    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

private:
    ObjectHandle handle_;
};

} // namespace rs
