// One physics step of a busy battle through the real engine: 300 dynamic capsules, 200 navigation
// agents chasing a goal that moves, 100 fast trigger projectiles, on a 100 × 100 m floor. Measures
// Engine::StepPhysics (the components' fixed steps, the crowd update and the Bullet step with its
// contacts) and reports the mean and the 99th percentile, and how many pairs of agents overlap
// (closer than their two radii) on average.
//
// BareLibrariesStep does the same work with Bullet and DetourCrowd alone (a plane for the ground,
// the same bodies, rays for the fast triggers, one pass over the manifolds, the poses read back),
// for the overhead of the engine's modules.
//
// RS_NEIGHBOUR_RANGE (agent radii) and RS_AVOIDANCE ("none" … "high") override the crowd settings
// of project.json for both.

#include "platform/app/PlatformModules.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshBuilder.h"
#include "platform/os/Files.h"
#include "platform/physics/Rigidbody.h"
#include "samples/Projectile.h"
#include "samples/SamplesModule.h"

#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <DetourCrowd.h>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

#ifndef RS_AGENTS
// Both counts can be set with a define at build time. Zero agents is a valid setting: the bare
// benchmark still gives the crowd room for one and skips its update.
#define RS_AGENTS 200
#endif
#ifndef RS_SHOTS
#define RS_SHOTS 100
#endif
constexpr int kAgents = RS_AGENTS;
constexpr int kShots = RS_SHOTS;

nlohmann::json BattleScene() {
    using nlohmann::json;
    json objects = json::array();
    objects.push_back({{"name", "Ground"},
                       {"layer", "Ground"},
                       {"position", {0, -0.25, 0}},
                       {"components",
                        {{{"type", "BoxCollider"}, {"size", {100, 0.5, 100}}},
                         {{"type", "NavMeshSurface"}, {"size", {100, 0.5, 100}}}}}});
    for (int i = 0; i < 300; ++i) {
        // The remainder picks one of 20 columns and the integer division the row, so the division
        // has to come before the cast. Capsule 47 is in column 7 of row 2: x = 7 × 2.5 − 24 = −6.5
        // and z = 2 × 2.5 − 30 = −25. Its height is 1 + 47 % 3 = 3, so it drops before it lands.
        const float x = static_cast<float>(i % 20) * 2.5f - 24.0f;
        const float z = static_cast<float>(i / 20) * 2.5f - 30.0f;
        objects.push_back(
            {{"name", "Capsule"},
             {"layer", "Team"},
             {"position", {x, 1.0f + static_cast<float>(i % 3), z}},
             {"components",
              {{{"type", "CapsuleCollider"}, {"radius", 0.4}, {"height", 2}},
               {{"type", "Rigidbody"}, {"mass", 1}, {"freezeRotationX", true}, {"freezeRotationZ", true}}}}});
    }
    for (int i = 0; i < kAgents; ++i) {
        // Agents start 2 m apart, well over the 0.8 m at which a pair counts as overlapping, so
        // overlaps reported later come from the chase and not from the layout.
        const float x = static_cast<float>(i % 20) * 2.0f - 20.0f;
        const float z = static_cast<float>(i / 20) * 2.0f + 10.0f;
        objects.push_back(
            {{"name", "Agent"},
             {"layer", "Bot"},
             {"position", {x, 0, z}},
             {"components", {{{"type", "NavMeshAgent"}, {"speed", 3.5}, {"acceleration", 8}}}}});
    }
    for (int i = 0; i < kShots; ++i) {
        const float x = static_cast<float>(i % 25) * 2.0f - 25.0f;
        objects.push_back({{"name", "Shot"},
                           {"layer", "Projectile"},
                           {"position", {x, 1.0f, -40.0f + static_cast<float>(i / 25)}},
                           {"components",
                            {{{"type", "SphereCollider"}, {"radius", 0.15}, {"isTrigger", true}},
                             {{"type", "Rigidbody"}, {"isKinematic", true}, {"useGravity", false}},
                             {{"type", "Projectile"}, {"velocity", {0, 0, 40}}}}}});
    }
    return json{{"objects", objects}};
}

// CPU time of the calling thread (the figure that a loaded machine disturbs least).
double ThreadMicros() {
    timespec t{};
    // Work done on other threads is missing from this clock and shows only in the wall time.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) * 1e-3;
}

// Sorts both vectors in place, so their step order is lost afterwards. Each needs at least one
// sample, because the percentile index is taken from size − 1.
void Report(benchmark::State& state, std::vector<double>& micros, std::vector<double>& cpu) {
    const auto stats = [](std::vector<double>& v, double& mean, double& p99) {
        std::sort(v.begin(), v.end());
        double sum = 0.0;
        for (double m : v) {
            sum += m;
        }
        mean = sum / static_cast<double>(v.size());
        // The index is rounded down: for 1500 samples 1499 × 0.99 = 1484.01 gives element 1484,
        // with 15 slower samples above it.
        p99 = v[static_cast<size_t>(static_cast<double>(v.size() - 1) * 0.99)];
    };
    double mean = 0.0;
    double p99 = 0.0;
    stats(micros, mean, p99);
    state.counters["mean_us"] = mean;
    state.counters["p99_us"] = p99;
    // The second call overwrites mean and p99, so the wall-time counters have to be stored before
    // it.
    stats(cpu, mean, p99);
    state.counters["cpu_mean_us"] = mean;
    state.counters["cpu_p99_us"] = p99;
}

// Zero stands for "no override". Text that is not a number also parses to zero, and callers test
// for > 0, so a negative value is ignored as well.
float NeighbourRange() {
    const char* range = std::getenv("RS_NEIGHBOUR_RANGE");
    return range != nullptr ? std::strtof(range, nullptr) : 0.0f;
}

// project.json with the crowd overrides from the environment, in `dir`; "" when there are none.
std::string ProjectWithOverrides(const std::filesystem::path& dir) {
    const char* avoidance = std::getenv("RS_AVOIDANCE");
    if (NeighbourRange() <= 0.0f && avoidance == nullptr) {
        return "";
    }
    std::string error;
    // Needs a readable project.json, since the result is dereferenced at once; malformed JSON
    // makes parse throw.
    nlohmann::json project = nlohmann::json::parse(*rs::Assets::ReadText("project.json", error));
    // Each setting is replaced only if its own variable is given; the other keeps the value from
    // the file.
    if (NeighbourRange() > 0.0f) {
        project["navigation"]["crowdNeighbourRange"] = NeighbourRange();
    }
    if (avoidance != nullptr) {
        project["navigation"]["crowdAvoidance"] = avoidance;
    }
    const auto path = dir / "project.json";
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before the path is handed to the engine. The directory must exist already.
    std::ofstream(path) << project.dump(2);
    return path.string();
}

// Pairs of agents closer than the sum of their radii (0.4 m each), on the ground plane.
int OverlappingPairs(const std::vector<rs::Vec3>& feet) {
    int pairs = 0;
    for (size_t i = 0; i < feet.size(); ++i) {
        // Starting at i + 1 counts each pair once and never an agent with itself: 200 agents make
        // 19,900 comparisons. The squared distance is held against 0.64, which saves the root, and
        // a pair exactly 0.8 m apart does not count.
        for (size_t j = i + 1; j < feet.size(); ++j) {
            const float dx = feet[i].x - feet[j].x;
            const float dz = feet[i].z - feet[j].z;
            pairs += dx * dx + dz * dz < 0.8f * 0.8f ? 1 : 0;
        }
    }
    return pairs;
}

// The loop body never pauses the benchmark's own timer, so the time column also includes steering
// and the overlap count. The counters from Report hold the cost of the physics step itself.
void BattleStep(benchmark::State& state) {
    rs::Log::SetConsoleOutput(false);
    // The scene refers to its components by type name, so both sets of types are registered before
    // it is loaded.
    rs::RegisterPlatformTypes();
    rs::RegisterSampleTypes();
    const auto dataDir = std::filesystem::temp_directory_path() / "rs-bench-battlestep";
    std::filesystem::create_directories(dataDir);
    rs::EngineOptions options;
    options.dataDir = dataDir.string();
    if (const std::string project = ProjectWithOverrides(dataDir); !project.empty()) {
        options.projectFile = project;
    }
    rs::Engine engine(options);
    std::vector<std::string> errors;
    engine.Initialise(errors);
    rs::InstallPlatformSystems(engine);
    if (!engine.LoadSceneJson(BattleScene(), "battle-step")) {
        state.SkipWithError("scene did not load");
        return;
    }
    std::vector<rs::NavMeshAgent*> agents = engine.world().FindObjectsOfType<rs::NavMeshAgent>();
    std::vector<rs::Rigidbody*> walkers;
    for (rs::Rigidbody* body : engine.world().FindObjectsOfType<rs::Rigidbody>()) {
        // The shots carry rigid bodies too, but kinematic ones; this test leaves only the capsules
        // to be steered.
        if (!body->isKinematic()) {
            walkers.push_back(body);
        }
    }
    std::vector<rs::Projectile*> shots = engine.world().FindObjectsOfType<rs::Projectile>();
    // The first frame starts the scene's objects and builds the navigation mesh; run here, that
    // cost stays out of the samples.
    engine.Frame(1.0f / 60.0f);
    std::vector<double> micros;
    std::vector<double> cpu;
    std::vector<rs::Vec3> feet;
    long overlaps = 0;
    int samples = 0;
    int step = 0;
    for (auto _ : state) {
        // The goal circles the field; agents are told where it is every half second.
        if (step % 25 == 0) {
            // The goal advances 0.25 rad between two updates, about 5 m along its 20 m circle, and
            // starts at (0, 0, 20).
            const float a = static_cast<float>(step) * 0.01f;
            const rs::Vec3 goal{20.0f * std::sin(a), 0.0f, 20.0f * std::cos(a)};
            for (rs::NavMeshAgent* agent : agents) {
                agent->SetDestination(goal);
            }
        }
        // The capsules keep walking (so they never sleep) and bump into their neighbours; shots that left the
        // field come back to its start.
        for (size_t i = 0; i < walkers.size(); ++i) {
            // Each capsule is 0.14 rad ahead of the one before it, so neighbours head in different
            // directions and collide. Capsule 10 at step 30 has turn = (30 + 70) × 0.02 = 2 rad, a
            // velocity of about (1.82, −0.83) on the plane. The speed stays 2 m/s, and y is passed
            // through so that falling continues.
            const float turn = static_cast<float>(step + static_cast<int>(i) * 7) * 0.02f;
            walkers[i]->SetVelocity(
                rs::Vec3{std::sin(turn) * 2.0f, walkers[i]->velocity().y, std::cos(turn) * 2.0f});
        }
        for (rs::Projectile* shot : shots) {
            // Shots fly to and fro across the field (a teleport would become one long sweep).
            const float z = shot->transform().position().z;
            // The sign of the velocity is tested along with the position: a shot that has just
            // been turned may still be beyond the edge and would otherwise be turned back
            // outwards.
            if ((z > 45.0f && shot->velocity.z > 0.0f) || (z < -45.0f && shot->velocity.z < 0.0f)) {
                shot->velocity.z = -shot->velocity.z;
            }
            shot->hits = 0;
        }
        // The wall clock runs inside the CPU clock, so the CPU figure also includes reading the
        // wall clock and storing its sample.
        const double cpuStart = ThreadMicros();
        const auto start = std::chrono::steady_clock::now();
        engine.StepPhysics();
        micros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        cpu.push_back(ThreadMicros() - cpuStart);
        // Counting pairs grows with the square of the agents, so it is done after the clocks have
        // stopped and on every tenth step: 150 samples in 1500 steps.
        if (step % 10 == 0) {
            feet.clear();
            for (rs::NavMeshAgent* agent : agents) {
                feet.push_back(agent->transform().position());
            }
            overlaps += OverlappingPairs(feet);
            ++samples;
        }
        ++step;
    }
    Report(state, micros, cpu);
    state.counters["overlapping_pairs"] = static_cast<double>(overlaps) / std::max(1, samples);
    std::filesystem::remove_all(dataDir);
}
// A fixed count gives both benchmarks the same goal path and the same number of samples, so their
// percentiles compare.
BENCHMARK(BattleStep)->Iterations(1500)->Unit(benchmark::kMicrosecond);

// The same step on Bullet and DetourCrowd alone.
void BareLibrariesStep(benchmark::State& state) {
    rs::Log::SetConsoleOutput(false);
    // Physics: a plane for the ground, the capsules, the fast triggers (kinematic spheres without
    // contact response), the game's collision filter left out.
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    // The world keeps pointers to the four objects above; declared last, it is destroyed before
    // them.
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
    world.setGravity({0, -9.81f, 0});
    // Overlapping pairs are handled in sorted order, which keeps the contact order repeatable.
    world.getDispatchInfo().m_deterministicOverlappingPairs = true;
    btStaticPlaneShape groundShape({0, 1, 0}, 0);
    btRigidBody ground(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, &groundShape));
    world.addRigidBody(&ground);
    // Bullet's capsule height leaves out the round ends: 1.2 + 2 × 0.4 gives the scene's 2 m.
    btCapsuleShape capsuleShape(0.4f, 1.2f);
    btSphereShape shotShape(0.15f);
    std::vector<std::unique_ptr<btRigidBody>> capsules;
    for (int i = 0; i < 300; ++i) {
        btVector3 inertia;
        capsuleShape.calculateLocalInertia(1, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &capsuleShape, inertia);
        // There is no motion state, so the body takes its starting pose from this transform.
        info.m_startWorldTransform.setIdentity();
        info.m_startWorldTransform.setOrigin({static_cast<float>(i % 20) * 2.5f - 24.0f,
                                              1.0f + static_cast<float>(i % 3),
                                              static_cast<float>(i / 20) * 2.5f - 30.0f});
        info.m_linearSleepingThreshold = 0.1f;
        info.m_angularSleepingThreshold = 0.1f;
        capsules.push_back(std::make_unique<btRigidBody>(info));
        // Only rotation about y is left free, which matches the two frozen axes in the scene and
        // keeps the capsules upright.
        capsules.back()->setAngularFactor({0, 1, 0});
        // The world stores a bare pointer and the vector owns the body. Growth of the vector moves
        // the owners, not the bodies, so the pointer stays valid.
        world.addRigidBody(capsules.back().get());
    }
    // The velocity is kept beside the body because the loop moves a shot by setting its transform.
    struct Shot {
        std::unique_ptr<btRigidBody> body;
        btVector3 velocity;
    };
    std::vector<Shot> shots;
    for (int i = 0; i < kShots; ++i) {
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, &shotShape);
        info.m_startWorldTransform.setIdentity();
        info.m_startWorldTransform.setOrigin(
            {static_cast<float>(i % 25) * 2.0f - 25.0f, 1.0f, -40.0f + static_cast<float>(i / 25)});
        auto body = std::make_unique<btRigidBody>(info);
        body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT |
                                btCollisionObject::CF_NO_CONTACT_RESPONSE);
        body->setActivationState(DISABLE_DEACTIVATION);
        // Without explicit filters Bullet would put a body of this kind in its static group, which
        // is not paired with other static bodies.
        world.addRigidBody(body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        shots.push_back({std::move(body), {0, 0, 40}});
    }
    // Crowd: the same mesh as the engine builds, the same agents and avoidance.
    rs::NavMeshBuilder builder;
    // AddBox takes half extents, so this is the scene's 100 × 0.5 × 100 floor.
    builder.AddBox(rs::Vec3{0, -0.25f, 0}, rs::Vec3{50, 0.25f, 50}, rs::math::kIdentity,
                   rs::NavArea::Walkable);
    rs::NavMeshBuildResult built = builder.Build(rs::NavMeshSettings{});
    if (!built.mesh) {
        state.SkipWithError("navigation mesh did not build");
        return;
    }
    dtCrowd* crowd = dtAllocCrowd();
    crowd->init(std::max(kAgents, 1), 0.4f, built.mesh->Detour()); // Detour wants room for one
    // Copies slot 0, changes four fields and writes it back, so the rest keep Detour's defaults.
    // The zeroed agent parameters below select this slot.
    dtObstacleAvoidanceParams avoidance = *crowd->getObstacleAvoidanceParams(0);
    avoidance.velBias = 0.5f;
    avoidance.adaptiveDivs = 5;
    avoidance.adaptiveRings = 2;
    avoidance.adaptiveDepth = 1;
    crowd->setObstacleAvoidanceParams(0, &avoidance);
    const float range = NeighbourRange() > 0.0f ? NeighbourRange() : 8.0f;
    dtCrowdAgentParams params{};
    params.radius = 0.4f;
    params.height = 2.0f;
    params.maxAcceleration = 8.0f;
    params.maxSpeed = 3.5f;
    // Ranges are given in agent radii: the default of 8 reaches 0.4 × 8 = 3.2 m.
    params.collisionQueryRange = 0.4f * range;
    params.pathOptimizationRange = 0.4f * 30.0f;
    params.separationWeight = 2.0f;
    params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                         DT_CROWD_OBSTACLE_AVOIDANCE;
    for (int i = 0; i < kAgents; ++i) {
        const float feet[3] = {static_cast<float>(i % 20) * 2.0f - 20.0f, 0.1f,
                               static_cast<float>(i / 20) * 2.0f + 10.0f};
        // A new crowd hands out its slots from 0 upwards, which is why later loops can address
        // agents by i.
        crowd->addAgent(feet, &params);
    }
    const dtQueryFilter* filter = crowd->getFilter(0);
    const float* extents = crowd->getQueryHalfExtents();
    std::vector<double> micros;
    std::vector<double> cpu;
    std::vector<btVector3> previous(shots.size());
    int hits = 0;
    int step = 0;
    for (auto _ : state) {
        if (step % 25 == 0) {
            const float a = static_cast<float>(step) * 0.01f;
            const float goal[3] = {20.0f * std::sin(a), 0.0f, 20.0f * std::cos(a)};
            dtPolyRef ref = 0;
            float nearest[3];
            // The goal is placed on the mesh once and the polygon and point are shared by all
            // agents.
            crowd->getNavMeshQuery()->findNearestPoly(goal, extents, filter, &ref, nearest);
            for (int i = 0; i < kAgents; ++i) {
                crowd->requestMoveTarget(i, ref, nearest);
            }
        }
        for (size_t i = 0; i < capsules.size(); ++i) {
            const float turn = static_cast<float>(step + static_cast<int>(i) * 7) * 0.02f;
            // Setting a velocity does not wake a sleeping Bullet body, so each capsule is
            // activated first.
            capsules[i]->activate(true);
            capsules[i]->setLinearVelocity(
                {std::sin(turn) * 2.0f, capsules[i]->getLinearVelocity().y(), std::cos(turn) * 2.0f});
        }
        const double cpuStart = ThreadMicros();
        const auto start = std::chrono::steady_clock::now();
        if (kAgents > 0) {
            crowd->update(0.02f, nullptr); // the engine steps no crowd without agents
        }
        for (size_t i = 0; i < shots.size(); ++i) {
            Shot& shot = shots[i];
            btTransform t = shot.body->getWorldTransform();
            // The position before the move is kept as the start of this step's ray.
            previous[i] = t.getOrigin();
            if ((t.getOrigin().z() > 45.0f && shot.velocity.z() > 0.0f) ||
                (t.getOrigin().z() < -45.0f && shot.velocity.z() < 0.0f)) {
                shot.velocity = -shot.velocity;
            }
            // A step covers 40 × 0.02 = 0.8 m, more than the shot's 0.3 m diameter, so end
            // positions alone could skip a target. A shot from z = −40 reaches 45.6 after 107
            // steps, is turned by the test above and goes back to 44.8.
            t.setOrigin(t.getOrigin() + shot.velocity * 0.02f);
            shot.body->setWorldTransform(t);
        }
        // The time passed equals the fixed step, so each call runs exactly one substep.
        world.stepSimulation(0.02f, 1, 0.02f);
        for (size_t i = 0; i < shots.size(); ++i) {
            btCollisionWorld::ClosestRayResultCallback ray(previous[i],
                                                           shots[i].body->getWorldTransform().getOrigin());
            world.rayTest(previous[i], shots[i].body->getWorldTransform().getOrigin(), ray);
            hits += ray.hasHit() ? 1 : 0;
        }
        const int manifolds = dispatcher.getNumManifolds();
        for (int m = 0; m < manifolds; ++m) {
            const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
            for (int p = 0; p < manifold->getNumContacts(); ++p) {
                // A negative distance means the shapes penetrate; contact points that are merely
                // close are not counted.
                hits += manifold->getContactPoint(p).getDistance() < 0.0f ? 1 : 0;
            }
        }
        // Reading the poses back is part of the timed work; the sum exists so that the compiler
        // cannot drop the reads.
        btScalar sum = 0;
        for (const auto& body : capsules) {
            sum += body->getWorldTransform().getOrigin().y();
        }
        for (int i = 0; i < kAgents; ++i) {
            sum += crowd->getAgent(i)->npos[1];
        }
        benchmark::DoNotOptimize(sum);
        micros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        cpu.push_back(ThreadMicros() - cpuStart);
        ++step;
    }
    benchmark::DoNotOptimize(hits);
    Report(state, micros, cpu);
    // The bodies were declared after the world and are destroyed before it, so they are taken out
    // first; otherwise the world's destructor would reach freed bodies.
    for (const auto& body : capsules) {
        world.removeRigidBody(body.get());
    }
    for (const Shot& shot : shots) {
        world.removeRigidBody(shot.body.get());
    }
    world.removeRigidBody(&ground);
    // The crowd refers to the mesh owned by built, so it is freed while that is still alive.
    dtFreeCrowd(crowd);
}
BENCHMARK(BareLibrariesStep)->Iterations(1500)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
