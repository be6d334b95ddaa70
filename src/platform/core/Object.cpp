/*
 * Gives each object a slot in one process-wide table, so a handle made of index and generation can
 * be checked later without touching the object itself. Construction takes a freed slot or appends
 * one. Destruction clears the slot, moves its generation on and puts it on the free list, and
 * Resolve accepts a handle while both numbers still fit.
 */
#include "platform/core/Object.h"

#include <cassert>
#include <limits>
#include <vector>

namespace rs {
namespace {

struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
};

struct ObjectTable {
    std::vector<Slot> slots{Slot{}}; // slot 0 is the null handle
    std::vector<uint32_t> freeList;
    int32_t nextInstanceId = 1;
};

ObjectTable& Table() {
    static ObjectTable table;
    return table;
}

} // namespace

Object::Object() {
    ObjectTable& table = Table();
    uint32_t index;
    if (!table.freeList.empty()) {
        index = table.freeList.back();
        table.freeList.pop_back();
    } else {
        index = static_cast<uint32_t>(table.slots.size());
        table.slots.emplace_back();
    }
    Slot& slot = table.slots[index];
    slot.object = this;
    handle_ = ObjectHandle{index, slot.generation};
    assert(table.nextInstanceId < std::numeric_limits<int32_t>::max() && "instance ids exhausted");
    instanceId_ = table.nextInstanceId++;
}

Object::~Object() {
    ObjectTable& table = Table();
    Slot& slot = table.slots[handle_.index];
    slot.object = nullptr;
    // Generation 0 is never handed out, so a wrapped counter skips it.
    slot.generation = slot.generation + 1 == 0 ? 1 : slot.generation + 1;
    table.freeList.push_back(handle_.index);
}

int32_t Object::NextInstanceID() {
    return Table().nextInstanceId;
}

// If slot 5 was taken at generation 1 and then freed, it now holds generation 2, so the old handle
// {5, 1} gives null even after a new object moves in.
Object* Object::Resolve(ObjectHandle handle) {
    if (handle.index == 0) {
        return nullptr;
    }
    const ObjectTable& table = Table();
    if (handle.index >= table.slots.size()) {
        return nullptr;
    }
    const Slot& slot = table.slots[handle.index];
    return slot.generation == handle.generation ? slot.object : nullptr;
}

} // namespace rs
