#include "platform/physics/TargetIndex.h"

#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace rs {

namespace {

// Room for the difference between a body's position and its transform's, and for rounding in the
// distance a query computes.
constexpr float kMargin = 0.01f;
constexpr int kMaxCellsPerAxis = 256;

// At least `size`, growing by doubling (a set that grows by one now and then reallocates rarely).
template <class T> void Reserve(std::vector<T>& v, size_t size) {
    if (v.capacity() < size) {
        v.reserve(std::max(size, v.capacity() * 2));
    }
}

} // namespace

void TargetIndex::Refresh(const PhysicsWorld& world, const std::vector<PhysicsHandle>& objects,
                          uint64_t version) {
    const std::vector<uint32_t>& log = world.BoundsLog();
    if (!built_ || version != version_ || world.BoundsLogEpoch() != epoch_ || logRead_ > log.size()) {
        version_ = version;
        Build(world, objects);
        return;
    }
    for (; logRead_ < log.size(); ++logRead_) {
        const uint32_t slot = log[logRead_];
        if (slot >= entryOfSlot_.size() || entryOfSlot_[slot] < 0) {
            continue;
        }
        Entry& e = entries_[static_cast<size_t>(entryOfSlot_[slot])];
        if (!e.loose) {
            e.loose = true;
            loose_.push_back(static_cast<uint32_t>(entryOfSlot_[slot]));
        }
    }
    // Past this many, testing the loose ones on every query costs more than a new grid.
    if (loose_.size() > 8 + entries_.size() / 4) {
        Build(world, objects);
    }
}

void TargetIndex::Build(const PhysicsWorld& world, const std::vector<PhysicsHandle>& objects) {
    ++builds_;
    built_ = true;
    epoch_ = world.BoundsLogEpoch();
    logRead_ = world.BoundsLog().size();
    for (const Entry& e : entries_) {
        if (e.handle.index < entryOfSlot_.size()) {
            entryOfSlot_[e.handle.index] = -1;
        }
    }
    entries_.clear();
    loose_.clear();
    // Storage for the most this set can need (loose ones up to a new grid, cells up to about one an
    // object plus the two rows of a long thin grid), so that building again allocates nothing.
    Reserve(entries_, objects.size());
    Reserve(loose_, objects.size() / 4 + 9);
    Reserve(cellStart_, objects.size() + 2 * kMaxCellsPerAxis + 2);
    Reserve(fill_, cellStart_.capacity());
    reach_ = 0.0f;
    float maxX = 0.0f;
    float maxZ = 0.0f;
    size_t placed = 0;
    for (const PhysicsHandle h : objects) {
        if (h.index >= entryOfSlot_.size()) {
            entryOfSlot_.resize(static_cast<size_t>(h.index) + 1, -1);
        }
        if (entryOfSlot_[h.index] >= 0 || !world.IsValid(h)) {
            continue; // listed twice, or gone
        }
        Entry e;
        e.handle = h;
        Aabb box;
        if (world.BroadphaseBounds(h, box)) {
            const Vec3 p = world.GetPosition(h);
            e.x = p.x;
            e.z = p.z;
            reach_ = std::max({reach_, p.x - box.min.x, box.max.x - p.x, p.z - box.min.z, box.max.z - p.z});
            if (placed == 0) {
                minX_ = maxX = p.x;
                minZ_ = maxZ = p.z;
            }
            minX_ = std::min(minX_, p.x);
            maxX = std::max(maxX, p.x);
            minZ_ = std::min(minZ_, p.z);
            maxZ = std::max(maxZ, p.z);
            ++placed;
            e.inCell = true;
        }
        // A switched-off object sits in no cell: it can be an answer only once switched on, which
        // the bounds log tells.
        entryOfSlot_[h.index] = static_cast<int32_t>(entries_.size());
        entries_.push_back(e);
    }
    reach_ += kMargin;
    if (placed == 0) {
        cellsX_ = cellsZ_ = 0;
        cellStart_.assign(1, 0);
        cellEntries_.clear();
        return;
    }
    // About one object a cell over the ground they cover, at most kMaxCellsPerAxis a side.
    const float width = maxX - minX_;
    const float depth = maxZ - minZ_;
    cellSize_ = std::max({1.0f, std::sqrt(width * depth / static_cast<float>(placed)),
                          width / static_cast<float>(kMaxCellsPerAxis - 1),
                          depth / static_cast<float>(kMaxCellsPerAxis - 1)});
    cellsX_ = std::min(kMaxCellsPerAxis, static_cast<int>(width / cellSize_) + 1);
    cellsZ_ = std::min(kMaxCellsPerAxis, static_cast<int>(depth / cellSize_) + 1);
    cellStart_.assign(static_cast<size_t>(cellsX_) * static_cast<size_t>(cellsZ_) + 1, 0);
    for (Entry& e : entries_) {
        if (e.inCell) {
            int cx = 0;
            int cz = 0;
            CellOf(e.x, e.z, cx, cz);
            e.cell = static_cast<uint32_t>(cz) * static_cast<uint32_t>(cellsX_) + static_cast<uint32_t>(cx);
            ++cellStart_[e.cell + 1];
        }
    }
    for (size_t i = 1; i < cellStart_.size(); ++i) {
        cellStart_[i] += cellStart_[i - 1];
    }
    cellEntries_.resize(placed);
    fill_.assign(cellStart_.begin(), cellStart_.end() - 1);
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].inCell) {
            cellEntries_[fill_[entries_[i].cell]++] = static_cast<uint32_t>(i);
        }
    }
}

namespace {

// The cell along one axis, clamped to the grid (in floats first: the point may lie far off it).
int ClampedCell(float v, float min, float size, int cells) {
    const float f = std::floor((v - min) / size);
    if (!(f > 0.0f)) {
        return 0;
    }
    return f >= static_cast<float>(cells - 1) ? cells - 1 : static_cast<int>(f);
}

} // namespace

void TargetIndex::CellOf(float x, float z, int& cx, int& cz) const {
    cx = ClampedCell(x, minX_, cellSize_, cellsX_);
    cz = ClampedCell(z, minZ_, cellSize_, cellsZ_);
}

void TargetIndex::AppendCell(int cx, int cz, std::vector<PhysicsHandle>& out) const {
    const size_t cell = static_cast<size_t>(cz) * static_cast<size_t>(cellsX_) + static_cast<size_t>(cx);
    for (uint32_t i = cellStart_[cell]; i < cellStart_[cell + 1]; ++i) {
        const Entry& e = entries_[cellEntries_[i]];
        if (!e.loose) { // a loose one is handed over with the loose
            out.push_back(e.handle);
        }
    }
}

void TargetIndex::Gather(const Vec3& centre, float radius, std::vector<PhysicsHandle>& out) const {
    for (const uint32_t i : loose_) {
        out.push_back(entries_[i].handle);
    }
    if (cellsX_ == 0) {
        return;
    }
    const float r = radius + reach_;
    if (!std::isfinite(centre.x) || !std::isfinite(centre.z) || !std::isfinite(r)) {
        // The world refuses or answers such a query itself: it gets every object.
        for (int cz = 0; cz < cellsZ_; ++cz) {
            for (int cx = 0; cx < cellsX_; ++cx) {
                AppendCell(cx, cz, out);
            }
        }
        return;
    }
    int x0 = 0;
    int z0 = 0;
    int x1 = 0;
    int z1 = 0;
    CellOf(centre.x - r, centre.z - r, x0, z0);
    CellOf(centre.x + r, centre.z + r, x1, z1);
    for (int cz = z0; cz <= z1; ++cz) {
        for (int cx = x0; cx <= x1; ++cx) {
            AppendCell(cx, cz, out);
        }
    }
}

namespace {

// The centre's cell as a float (unclamped: the centre may lie off the grid).
float CellCoordinate(float v, float min, float size) {
    return std::floor((v - min) / size);
}

} // namespace

int TargetIndex::Rings(const Vec3& centre) const {
    if (cellsX_ == 0) {
        return 1;
    }
    const float ox = CellCoordinate(centre.x, minX_, cellSize_);
    const float oz = CellCoordinate(centre.z, minZ_, cellSize_);
    const float far =
        std::max({ox, static_cast<float>(cellsX_ - 1) - ox, oz, static_cast<float>(cellsZ_ - 1) - oz});
    if (!(far < static_cast<float>(4 * kMaxCellsPerAxis))) {
        return 1; // a centre far off the grid (or not finite): one ring over every cell
    }
    return static_cast<int>(far) + 1;
}

void TargetIndex::GatherRing(const Vec3& centre, int ring, std::vector<PhysicsHandle>& out) const {
    if (ring == 0) {
        for (const uint32_t i : loose_) {
            out.push_back(entries_[i].handle);
        }
    }
    if (cellsX_ == 0) {
        return;
    }
    const float ox = CellCoordinate(centre.x, minX_, cellSize_);
    const float oz = CellCoordinate(centre.z, minZ_, cellSize_);
    const float far =
        std::max({ox, static_cast<float>(cellsX_ - 1) - ox, oz, static_cast<float>(cellsZ_ - 1) - oz});
    if (!(far < static_cast<float>(4 * kMaxCellsPerAxis))) {
        if (ring == 0) {
            for (int cz = 0; cz < cellsZ_; ++cz) {
                for (int cx = 0; cx < cellsX_; ++cx) {
                    AppendCell(cx, cz, out);
                }
            }
        }
        return;
    }
    const int x = static_cast<int>(ox);
    const int z = static_cast<int>(oz);
    const int zLow = std::max(z - ring, 0);
    const int zHigh = std::min(z + ring, cellsZ_ - 1);
    for (int cz = zLow; cz <= zHigh; ++cz) {
        const bool edge = cz == z - ring || cz == z + ring;
        if (edge) {
            for (int cx = std::max(x - ring, 0); cx <= std::min(x + ring, cellsX_ - 1); ++cx) {
                AppendCell(cx, cz, out);
            }
        } else {
            if (x - ring >= 0 && x - ring < cellsX_) {
                AppendCell(x - ring, cz, out);
            }
            if (ring > 0 && x + ring >= 0 && x + ring < cellsX_) {
                AppendCell(x + ring, cz, out);
            }
        }
    }
}

float TargetIndex::RingBound(const Vec3& centre, int ring) const {
    if (cellsX_ == 0) {
        return std::numeric_limits<float>::infinity();
    }
    const float ox = CellCoordinate(centre.x, minX_, cellSize_);
    const float oz = CellCoordinate(centre.z, minZ_, cellSize_);
    const float far =
        std::max({ox, static_cast<float>(cellsX_ - 1) - ox, oz, static_cast<float>(cellsZ_ - 1) - oz});
    if (!(far < static_cast<float>(4 * kMaxCellsPerAxis)) || static_cast<float>(ring) >= far) {
        return std::numeric_limits<float>::infinity(); // every cell handed over
    }
    const float r = static_cast<float>(ring);
    const float lowX = minX_ + (ox - r) * cellSize_;
    const float highX = minX_ + (ox + r + 1.0f) * cellSize_;
    const float lowZ = minZ_ + (oz - r) * cellSize_;
    const float highZ = minZ_ + (oz + r + 1.0f) * cellSize_;
    return std::min({centre.x - lowX, highX - centre.x, centre.z - lowZ, highZ - centre.z}) - kMargin;
}

} // namespace rs
