#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace rs {

class Component;
class GameObject;

// The world's lookup tables: every component by its exact type and every object by its tag, each in
// creation order. Kept up to date as objects are created, retagged and destroyed, so that
// FindObjectsOfType and FindGameObjectsWithTag never walk the hierarchy. Removal leaves a hole that
// the next lookup closes. Activation and template state are not kept here: the world filters them
// when it answers.
class WorldIndex {
public:
    using Matcher = bool (*)(const Component&);

    void AddComponent(Component& component);
    void RemoveComponent(Component& component);
    void AddObject(GameObject& object);
    void RemoveObject(GameObject& object);
    // Moves the object from its current tag's list to `tag`'s (keeping creation order there).
    void Retag(GameObject& object, const std::string& tag);
    // Goes up with every change of an object's tag.
    uint64_t TagChanges() const { return tagChanges_; }
    void Clear();

    // Appends every indexed component whose exact type is one of those `matches` accepts (queried
    // once per exact type, under `query`), in creation order.
    void CollectComponents(std::type_index query, Matcher matches, std::vector<Component*>& out);
    // The indexed objects with this tag, in creation order; null when there are none.
    const std::vector<GameObject*>* ObjectsWithTag(std::string_view tag);

private:
    uint64_t tagChanges_ = 0;
    struct TypeBucket {
        std::vector<Component*> items;
        size_t holes = 0;
    };
    struct TagBucket {
        std::vector<GameObject*> items;
        size_t holes = 0;
    };
    // Per query type: for each exact type's bucket, 0 = not decided yet, 1 = matches, 2 = does not.
    struct Query {
        std::vector<uint8_t> matches;
    };
    static void Compact(TypeBucket& bucket);
    static void Compact(TagBucket& bucket);

    std::vector<TypeBucket> types_;
    std::unordered_map<std::type_index, uint32_t> typeLookup_;
    std::unordered_map<std::type_index, Query> queries_;
    std::map<std::string, TagBucket, std::less<>> tags_;
    std::vector<uint32_t> matchedScratch_;
};

} // namespace rs
