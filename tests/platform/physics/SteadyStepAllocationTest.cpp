// A steady battle step allocates nothing in the physics and navigation modules: walking capsules
// that bump into each other, agents chasing a goal that moves, fast triggers flying to and fro, on a
// ground slab with a wall. Every heap allocation is counted: the C++ heap (our modules, and the
// standard library for them) and, apart, Bullet's and Detour's own allocators. Bullet makes one
// allocation a step that we cannot keep: the scratch array in which it sorts the overlapping pairs
// for a deterministic order. (Its own program: HeapCounter replaces the global operator new.)
#include "HeapCounter.h"
#include "TestEngine.h"
#include "platform/app/PlatformModules.h"
#include "platform/core/World.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/Rigidbody.h"

#include <DetourAlloc.h>
#include <LinearMath/btAlignedAllocator.h>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <new>
#include <string>
#include <vector>

namespace {
std::atomic<long> gLibraryAllocations{0}; // Bullet and Detour; the C++ heap is counted by HeapCounter

void CountLibraryAllocation() {
    if (rs::test::heap::Counting()) {
        gLibraryAllocations.fetch_add(1, std::memory_order_relaxed);
    }
}
void* BulletAlloc(size_t size) {
    CountLibraryAllocation();
    return std::malloc(size);
}
void* BulletAlignedAlloc(size_t size, int alignment) {
    CountLibraryAllocation();
    const size_t a = static_cast<size_t>(alignment);
    return std::aligned_alloc(a, (size + a - 1) / a * a);
}
void* DetourAlloc(size_t size, dtAllocHint) {
    CountLibraryAllocation();
    return std::malloc(size);
}
} // namespace

namespace rs {
namespace {

std::string Scene() {
    std::string objects = R"({"name": "Ground", "layer": "Ground", "position": [0, -0.25, 0],
        "components": [{"type": "BoxCollider", "size": [60, 0.5, 60]},
                       {"type": "NavMeshSurface", "size": [60, 0.5, 60]}]},
        {"name": "Wall", "position": [0, 1, 12],
         "components": [{"type": "BoxCollider", "size": [20, 2, 1]},
                        {"type": "NavMeshObstacle", "size": [20, 2, 1]}]})";
    for (int i = 0; i < 60; ++i) {
        objects += R"(, {"name": "Capsule", "layer": "Team", "position": [)" +
                   std::to_string(i % 10 * 1.2 - 6) + ", 1, " + std::to_string(i / 10 * 1.2 - 10) +
                   R"(], "components": [{"type": "CapsuleCollider", "radius": 0.4, "height": 2},
                       {"type": "Rigidbody", "mass": 1, "freezeRotationX": true, "freezeRotationZ": true}]})";
    }
    for (int i = 0; i < 30; ++i) {
        objects += R"(, {"name": "Agent", "layer": "Bot", "position": [)" + std::to_string(i % 10 * 2 - 10) +
                   ", 0, " + std::to_string(i / 10 * 2 + 2) +
                   R"(], "components": [{"type": "NavMeshAgent", "speed": 3.5, "acceleration": 8}]})";
    }
    for (int i = 0; i < 10; ++i) {
        objects += R"(, {"name": "Shot", "layer": "Projectile", "position": [)" + std::to_string(i * 2 - 10) +
                   R"(, 1, -20], "components": [{"type": "SphereCollider", "radius": 0.15, "isTrigger": true},
                       {"type": "Rigidbody", "isKinematic": true, "useGravity": false}]})";
    }
    return R"({"objects": [)" + objects + "]}";
}

TEST(SteadyStepAllocation, PhysicsAndNavigationAllocateNothingInASteadyStep) {
    btAlignedAllocSetCustom(BulletAlloc, std::free);
    btAlignedAllocSetCustomAligned(BulletAlignedAlloc, std::free);
    dtAllocSetCustom(DetourAlloc, std::free);
    RegisterPlatformTypes();
    test::TestEngine t;
    InstallPlatformSystems(t.engine());
    ASSERT_TRUE(t.LoadScene(Scene())) << (t.Errors().empty() ? "" : t.Errors().front());
    std::vector<NavMeshAgent*> agents = t.world().FindObjectsOfType<NavMeshAgent>();
    std::vector<Rigidbody*> walkers;
    std::vector<Rigidbody*> shots;
    for (Rigidbody* body : t.world().FindObjectsOfType<Rigidbody>()) {
        (body->isKinematic() ? shots : walkers).push_back(body);
    }
    ASSERT_EQ(agents.size(), 30u);
    ASSERT_EQ(walkers.size(), 60u);
    ASSERT_EQ(shots.size(), 10u);

    constexpr int kSteadySteps = 200;
    for (int step = 0; step < 200 + kSteadySteps; ++step) {
        // Game-side input, not counted: new goals, walking, the shots' next positions.
        if (step % 25 == 0) {
            const float a = static_cast<float>(step) * 0.05f;
            for (NavMeshAgent* agent : agents) {
                agent->SetDestination({8.0f * std::sin(a), 0.0f, 8.0f * std::cos(a) - 4.0f});
            }
        }
        for (size_t i = 0; i < walkers.size(); ++i) {
            const float turn = static_cast<float>(step + static_cast<int>(i) * 7) * 0.03f;
            walkers[i]->SetVelocity({std::sin(turn) * 2.0f, walkers[i]->velocity().y, std::cos(turn) * 2.0f});
        }
        for (size_t i = 0; i < shots.size(); ++i) {
            const float z = 20.0f * std::sin(static_cast<float>(step) * 0.05f + static_cast<float>(i));
            shots[i]->MovePosition({static_cast<float>(i) * 2.0f - 10.0f, 1.0f, z});
        }
        test::heap::SetCounting(step >= 200); // pools and pair caches have grown by then
        t.engine().StepPhysics();
        test::heap::SetCounting(false);
    }
    EXPECT_EQ(test::heap::Allocations(), 0) << "C++ heap allocations in " << kSteadySteps << " steady steps";
    EXPECT_LE(gLibraryAllocations.load(), kSteadySteps) << "Bullet and Detour allocations";
    // The counting allocators stay installed: what they allocated is freed by them.
}

} // namespace
} // namespace rs
