#pragma once

// A plain uniform grid over a kept set of physics objects (the squad's targets), so that the many
// sphere queries of a step look only at the objects near them instead of testing every one.
//
// Objects sit in the cell of their position (x and z) as it was when the grid was built; the grid is
// built again at the first query after a physics step or a change of the set. An object whose
// broadphase box changes within the step (a teleport, a new shape, a switch-on: the world's bounds
// log) leaves its cell and is handed to every query from then on, until so many have left that a
// new grid costs less. Each answer is a superset of the objects whose box meets the query's box;
// the world's own tests then decide, so the answers are exactly those of testing every object.

#include "platform/physics/PhysicsHandle.h"
#include "platform/physics/PhysicsTypes.h"

#include <cstdint>
#include <vector>

namespace rs {

class PhysicsWorld;

class TargetIndex {
public:
    // Brings the grid up to date with `objects` (whose content changes only with `version`) and the
    // world's bounds log.
    void Refresh(const PhysicsWorld& world, const std::vector<PhysicsHandle>& objects, uint64_t version);

    // Every object that may touch the sphere (centre, radius), each once, appended to `out`.
    void Gather(const Vec3& centre, float radius, std::vector<PhysicsHandle>& out) const;

    // The grid in rings of cells around the centre's cell, for nearest-first searches: ring 0 also
    // hands over the objects that left their cells. Rings() is how many rings hold every cell.
    int Rings(const Vec3& centre) const;
    void GatherRing(const Vec3& centre, int ring, std::vector<PhysicsHandle>& out) const;
    // How far (along x or z) any object not yet handed over after rings 0..ring lies at least.
    float RingBound(const Vec3& centre, int ring) const;
    // How far an object's broadphase box reaches from its position along x or z, at most (plus a
    // margin for rounding).
    float Reach() const { return reach_; }

    // Grids built since the index began (a benchmark and test figure).
    uint64_t Builds() const { return builds_; }

private:
    struct Entry {
        PhysicsHandle handle;
        float x = 0.0f;
        float z = 0.0f;
        uint32_t cell = 0;   // that cell, while the grid is built
        bool inCell = false; // placed in the cell of (x, z) when the grid was built
        bool loose = false;  // moved since: handed to every query
    };
    void Build(const PhysicsWorld& world, const std::vector<PhysicsHandle>& objects);
    void CellOf(float x, float z, int& cx, int& cz) const;
    void AppendCell(int cx, int cz, std::vector<PhysicsHandle>& out) const;

    std::vector<Entry> entries_;
    std::vector<int32_t> entryOfSlot_; // handle slot -> entry, -1 for none
    std::vector<uint32_t> loose_;      // entries out of their cells
    std::vector<uint32_t> cellStart_;  // per cell, its first place in cellEntries_ (and one past the end)
    std::vector<uint32_t> cellEntries_;
    std::vector<uint32_t> fill_; // per cell, the next place to fill while building
    float minX_ = 0.0f;
    float minZ_ = 0.0f;
    float cellSize_ = 1.0f;
    int cellsX_ = 0;
    int cellsZ_ = 0;
    float reach_ = 0.0f;
    bool built_ = false;
    uint64_t version_ = 0;
    uint64_t epoch_ = 0;
    size_t logRead_ = 0;
    uint64_t builds_ = 0;
};

} // namespace rs
