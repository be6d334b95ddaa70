/*
 * Keeps non-owning pointers to components in one list per exact type and to objects in one list
 * per tag. An indexed item stores its own position, so removal needs no search: it nulls the entry
 * and counts a hole, and lookups compact a bucket before reading it. Order relies on items being
 * added in creation order, while a retagged object is inserted by instance id. Type buckets are
 * appended but never dropped or renumbered, so cached query answers stay valid. An item must be
 * removed before it is destroyed, or its list keeps a dangling pointer.
 */
#include "platform/core/WorldIndex.h"

#include "platform/core/GameObject.h"

#include <algorithm>

namespace rs {

namespace {
constexpr uint32_t kNoBucket = UINT32_MAX;
constexpr size_t kNoSlot = static_cast<size_t>(-1);
} // namespace

void WorldIndex::AddComponent(Component& component) {
    // Takes the dynamic type, so the component must be fully constructed; inside a base
    // constructor typeid would name the base.
    const std::type_index type(typeid(component));
    auto [it, created] = typeLookup_.try_emplace(type, static_cast<uint32_t>(types_.size()));
    if (created) {
        types_.emplace_back();
    }
    TypeBucket& bucket = types_[it->second];
    component.indexBucket_ = it->second;
    component.indexSlot_ = bucket.items.size();
    bucket.items.push_back(&component);
}

// Relies on the stored bucket number rather than typeid, which would name a base class during
// destruction. A second call finds kNoBucket and does nothing.
void WorldIndex::RemoveComponent(Component& component) {
    if (component.indexBucket_ == kNoBucket) {
        return;
    }
    TypeBucket& bucket = types_[component.indexBucket_];
    if (component.indexSlot_ < bucket.items.size() && bucket.items[component.indexSlot_] == &component) {
        bucket.items[component.indexSlot_] = nullptr;
        ++bucket.holes;
    }
    component.indexBucket_ = kNoBucket;
    component.indexSlot_ = kNoSlot;
}

void WorldIndex::AddObject(GameObject& object) {
    TagBucket& bucket = tags_[object.tag_];
    object.tagSlot_ = bucket.items.size();
    bucket.items.push_back(&object);
}

// Looks the bucket up by the object's current tag, so tag_ must not change before this runs.
void WorldIndex::RemoveObject(GameObject& object) {
    if (object.tagSlot_ == kNoSlot) {
        return;
    }
    const auto it = tags_.find(object.tag_);
    if (it != tags_.end()) {
        TagBucket& bucket = it->second;
        if (object.tagSlot_ < bucket.items.size() && bucket.items[object.tagSlot_] == &object) {
            bucket.items[object.tagSlot_] = nullptr;
            ++bucket.holes;
        }
    }
    object.tagSlot_ = kNoSlot;
}

void WorldIndex::Retag(GameObject& object, const std::string& tag) {
    if (object.tag_ == tag) {
        return;
    }
    ++tagChanges_;
    // Read before RemoveObject, which resets the slot. An object that was not indexed gets its new
    // tag but stays out of the lists.
    const bool indexed = object.tagSlot_ != kNoSlot;
    RemoveObject(object);
    object.tag_ = tag;
    if (!indexed) {
        return;
    }
    TagBucket& bucket = tags_[object.tag_];
    // The binary search below dereferences entries, so holes must go first.
    Compact(bucket);
    // Creation order is instance-id order.
    const auto at = std::lower_bound(bucket.items.begin(), bucket.items.end(), object.GetInstanceID(),
                                     [](const GameObject* o, int32_t id) { return o->GetInstanceID() < id; });
    // With ids 3 and 9 in the bucket, id 5 lands in slot 1 and 9 moves to slot 2, so slots are
    // rewritten from the insertion point on.
    const auto inserted = bucket.items.insert(at, &object);
    for (auto i = inserted; i != bucket.items.end(); ++i) {
        (*i)->tagSlot_ = static_cast<size_t>(i - bucket.items.begin());
    }
}

void WorldIndex::Clear() {
    for (TypeBucket& bucket : types_) {
        for (Component* c : bucket.items) {
            if (c) {
                c->indexBucket_ = kNoBucket;
                c->indexSlot_ = kNoSlot;
            }
        }
        bucket.items.clear();
        bucket.holes = 0;
    }
    for (auto& [tag, bucket] : tags_) {
        for (GameObject* o : bucket.items) {
            if (o) {
                o->tagSlot_ = kNoSlot;
            }
        }
        bucket.items.clear();
        bucket.holes = 0;
    }
}

void WorldIndex::Compact(TypeBucket& bucket) {
    if (bucket.holes == 0) {
        return;
    }
    // Erasing keeps the order of the rest: [A, null, C] becomes [A, C], and C's slot drops from 2
    // to 1.
    std::erase(bucket.items, nullptr);
    for (size_t i = 0; i < bucket.items.size(); ++i) {
        bucket.items[i]->indexSlot_ = i;
    }
    bucket.holes = 0;
}

void WorldIndex::Compact(TagBucket& bucket) {
    if (bucket.holes == 0) {
        return;
    }
    std::erase(bucket.items, nullptr);
    for (size_t i = 0; i < bucket.items.size(); ++i) {
        bucket.items[i]->tagSlot_ = i;
    }
    bucket.holes = 0;
}

// The matcher's answer is cached under `query`, so the same query must come with an equivalent
// matcher each time.
void WorldIndex::CollectComponents(std::type_index query, Matcher matches, std::vector<Component*>& out) {
    Query& q = queries_[query];
    // Types first seen since the last call start as undecided. An empty bucket stays undecided
    // until it has a component to test.
    q.matches.resize(types_.size(), 0);
    matchedScratch_.clear();
    for (uint32_t b = 0; b < types_.size(); ++b) {
        TypeBucket& bucket = types_[b];
        Compact(bucket);
        if (q.matches[b] == 0 && !bucket.items.empty()) {
            // Every component of a bucket has the same exact type, so one of them decides.
            q.matches[b] = matches(*bucket.items.front()) ? 1 : 2;
        }
        if (q.matches[b] == 1 && !bucket.items.empty()) {
            matchedScratch_.push_back(b);
        }
    }
    const size_t first = out.size();
    for (const uint32_t b : matchedScratch_) {
        const auto& items = types_[b].items;
        out.insert(out.end(), items.begin(), items.end());
    }
    // A single bucket is already in creation order. Sorting starts at `first`, leaving what the
    // caller had in `out` untouched.
    if (matchedScratch_.size() > 1) {
        std::sort(
            out.begin() + static_cast<std::ptrdiff_t>(first), out.end(),
            [](const Component* a, const Component* b) { return a->GetInstanceID() < b->GetInstanceID(); });
    }
}

// The result points at the live list, which later adds, removals and retags change. A tag whose
// objects have all gone yields an empty list, not null.
const std::vector<GameObject*>* WorldIndex::ObjectsWithTag(std::string_view tag) {
    const auto it = tags_.find(tag);
    if (it == tags_.end()) {
        return nullptr;
    }
    Compact(it->second);
    return &it->second.items;
}

} // namespace rs
