#pragma once

#include "platform/core/Object.h"

#include <unordered_map>

namespace rs {

// While a tree is copied: the original of every object, transform and component mapped to its copy,
// so that references inside the tree point inside the copy.
class CloneMap {
public:
    void Add(const Object* original, Object* copy) { map_[original] = copy; }
    template <typename T> T* Map(T* original) const {
        if (!original) {
            return nullptr;
        }
        const auto it = map_.find(original);
        return it == map_.end() ? original : static_cast<T*>(it->second);
    }

private:
    std::unordered_map<const Object*, Object*> map_;
};

} // namespace rs
