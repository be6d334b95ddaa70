/*
 * Exercises PhysicsWorld from the outside with Google Test: refused input, stepping, triggers and
 * contacts, queries, explosions, repeatability, and motion over meshes and flat ground. Tests fill
 * a BodyDesc through small helper functions, create bodies from it, issue commands by handle, call
 * Step, and then compare poses, velocities or the events of that step. Events are turned into a
 * short string so that a whole step can be compared at once. MovePosition and AddForce are checked
 * after the next Step, while SetTransform and SetShape must be visible to queries at once.
 * Expected speeds rest on a step of 0.02 s.
 */
#include "platform/physics/PhysicsWorld.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace rs {
namespace {

// Every ordered comparison with NaN is false, so a size check written as x <= 0 would let it
// through. That is why the tests feed NaN as well as zero and negative values.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Records error messages while alive.
class ErrorLog {
public:
    // The sink captures this, so the object must stay where it was built: a copied or moved
    // ErrorLog would leave the sink writing to the old address. Console output is off meanwhile,
    // because the tests provoke errors on purpose.
    ErrorLog() {
        Log::SetConsoleOutput(false);
        handle_ = Log::AddSink([this](LogLevel level, std::string_view text) {
            if (level == LogLevel::Error) {
                // Stores an owned string, since the string_view need not outlive the call.
                messages.emplace_back(text);
            }
        });
    }
    // The sink goes first, while messages still exists; members are destroyed only after this body
    // has run. Console output is switched on without regard to its earlier state, so two
    // overlapping ErrorLogs would turn it on when the first of them ends.
    ~ErrorLog() {
        Log::RemoveSink(handle_);
        Log::SetConsoleOutput(true);
    }
    // Plain substring search: looking for "77" also matches a message that contains 1770. Tests
    // therefore pick ids that are unlikely to appear by chance.
    bool Mentions(const std::string& part) const {
        for (const std::string& m : messages) {
            if (m.find(part) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    std::vector<std::string> messages;

private:
    int handle_ = 0;
};

// Fields that are not passed keep the BodyDesc defaults, so a test sets mass, layer, drag and the
// like on the returned value before creating the body. The shape is taken by value and moved on,
// which spares a mesh a second copy of its vertex and index arrays.
BodyDesc Body(uint32_t id, ShapeDesc shape, MotionType motion, Vec3 position) {
    BodyDesc d;
    d.userId = id;
    d.shape = std::move(shape);
    d.motion = motion;
    d.position = position;
    return d;
}

// The box is 1 thick and centred at -0.5. Being wide and flat, it counts as ground and is handled
// as a plane, which matters to tests that depend on exact contact distances.
BodyDesc Floor(uint32_t id = 100) {
    // Top face at y = 0.
    return Body(id, ShapeDesc::Box({40, 1, 40}), MotionType::Static, {0, -0.5f, 0});
}

BodyDesc Trigger(uint32_t id, ShapeDesc shape, MotionType motion, Vec3 position) {
    BodyDesc d = Body(id, std::move(shape), motion, position);
    d.isTrigger = true;
    return d;
}

// Takes and returns the description by value so it can wrap Body or Trigger inside a table of
// cases. Two bodies with the same group, 9 and 9, are expected to give no trigger event, while 9
// and 8 do.
BodyDesc Grouped(BodyDesc d, uint32_t group) {
    d.group = group;
    return d;
}

// Two triangles: a 10 × 10 quad in the y = 0 plane, centred on the origin.
ShapeDesc Quad() {
    // Both triangles wind so that their normals point to +y: for 0, 2, 1 the edges (10, 0, 10) and
    // (10, 0, 0) have the cross product (0, 100, 0). Swapping two indices of a triangle would turn
    // its face downwards.
    return ShapeDesc::Mesh({{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}}, {0, 2, 1, 0, 3, 2});
}

// Writes events in the order given, each as "Enter(1,2) " with a trailing space. Expected strings
// in the tests must carry that space, even after the last event.
std::string Describe(const std::vector<PhysicsEvent>& events) {
    // Indexed by the numeric value of the event type, so the order must match PhysicsEventType. A
    // new type there needs a name here, or the lookup runs past the array.
    static const char* names[] = {"Enter", "Stay", "Exit", "Collision"};
    std::string s;
    for (const PhysicsEvent& e : events) {
        s += std::string(names[static_cast<int>(e.type)]) + "(" + std::to_string(e.userA) + "," +
             std::to_string(e.userB) + (e.endedByRemoval ? ",removed" : "") + ") ";
    }
    return s;
}

// Google Test builds a fresh fixture for each TEST_F, so every test starts with an empty world and
// can reuse the same user ids.
class PhysicsWorldTest : public ::testing::Test {
protected:
    // Uses EXPECT rather than ASSERT because a fatal assertion needs a function returning void.
    // The handle is returned even when creation failed, with the user id in the failure message.
    PhysicsHandle Add(const BodyDesc& d) {
        const PhysicsHandle h = world.Create(d);
        EXPECT_TRUE(h.valid()) << "user id " << d.userId;
        return h;
    }
    // Returns the events of this one step only; those of earlier steps are not accumulated. Tests
    // that need a longer history append the strings themselves.
    std::string StepEvents() {
        world.Step();
        return Describe(world.Events());
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) {
            world.Step();
        }
    }

    PhysicsWorld world;
};

// ---------------------------------------------------------------------------------------------
// Bad data

TEST_F(PhysicsWorldTest, RejectsBadDescriptionsNamingTheObject) {
    struct Case {
        const char* name;
        // Changes one aspect of a description that is otherwise valid, so a refusal can be put
        // down to that change alone.
        std::function<void(BodyDesc&)> spoil;
    };
    const std::vector<Case> cases = {
        {"zero box size",
         [](BodyDesc& d) {
             d.shape = ShapeDesc::Box({1, 0, 1});
         }},
        {"negative box size",
         [](BodyDesc& d) {
             d.shape = ShapeDesc::Box({1, -1, 1});
         }},
        {"NaN box size",
         [](BodyDesc& d) {
             d.shape = ShapeDesc::Box({1, kNaN, 1});
         }},
        {"zero sphere radius", [](BodyDesc& d) { d.shape = ShapeDesc::Sphere(0.0f); }},
        {"negative capsule height", [](BodyDesc& d) { d.shape = ShapeDesc::Capsule(0.5f, -2.0f); }},
        {"NaN position", [](BodyDesc& d) { d.position.x = kNaN; }},
        {"infinite position", [](BodyDesc& d) { d.position.z = kInf; }},
        {"zero rotation",
         [](BodyDesc& d) {
             d.rotation = Quat{0, 0, 0, 0};
         }},
        {"mesh without triangles",
         [](BodyDesc& d) {
             d.shape = ShapeDesc::Mesh({{0, 0, 0}, {1, 0, 0}}, {});
         }},
        {"mesh index out of range",
         [](BodyDesc& d) {
             // Three vertices allow the indices 0 to 2, so 3 is the first bad one.
             d.shape = ShapeDesc::Mesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 3});
         }},
        {"dynamic mesh",
         [](BodyDesc& d) {
             // The same quad is accepted as a static body in other tests; only the combination
             // with Dynamic is refused.
             d.shape = Quad();
             d.motion = MotionType::Dynamic;
         }},
        {"layer 32", [](BodyDesc& d) { d.layer = 32; }},
        {"zero mass",
         [](BodyDesc& d) {
             // The base description is static, so the case also makes the body dynamic, the kind
             // for which mass matters.
             d.mass = 0.0f;
             d.motion = MotionType::Dynamic;
         }},
        {"negative drag", [](BodyDesc& d) { d.drag = -1.0f; }},
    };
    for (const Case& c : cases) {
        // A new log per case: the id found below must come from this case and not from a message
        // of an earlier one.
        ErrorLog log;
        BodyDesc d = Body(77, ShapeDesc::Box({1, 1, 1}), MotionType::Static, {0, 0, 0});
        c.spoil(d);
        EXPECT_FALSE(world.Create(d).valid()) << c.name;
        EXPECT_TRUE(log.Mentions("77")) << c.name;
    }
    // A refused description must leave nothing behind, not even a half-registered object.
    EXPECT_EQ(world.GetObjectCount(), 0u);

    ErrorLog log;
    // User id 0 is refused even though the rest of the description is valid.
    EXPECT_FALSE(world.Create(Body(0, ShapeDesc::Sphere(1), MotionType::Static, {})).valid());
    Add(Body(5, ShapeDesc::Sphere(1), MotionType::Static, {}));
    // Ids are unique among live bodies: the second 5 fails while the first still exists. Once a
    // body is destroyed its id may be used again, as the stale handle test shows.
    EXPECT_FALSE(world.Create(Body(5, ShapeDesc::Sphere(1), MotionType::Static, {})).valid());
    EXPECT_TRUE(log.Mentions("already in use"));
}

// Each setter must check its input before touching the body. One NaN that got in would spread
// through position and velocity on the next step, so the test ends by stepping and comparing the
// pose exactly.
TEST_F(PhysicsWorldTest, NonFiniteInputNeverReachesTheBody) {
    const PhysicsHandle h = Add(Body(9, ShapeDesc::Sphere(0.5f), MotionType::Dynamic, {0, 5, 0}));
    // Without gravity the body has no reason to move, so the exact comparisons after the step hold
    // unless a refused value got through.
    world.SetUseGravity(h, false);
    ErrorLog log;
    EXPECT_FALSE(world.SetVelocity(h, {kNaN, 0, 0}));
    EXPECT_FALSE(world.SetAngularVelocity(h, {0, kInf, 0}));
    EXPECT_FALSE(world.AddForce(h, {0, kInf, 0}, ForceMode::Force));
    EXPECT_FALSE(world.AddForce(h, {kNaN, 0, 0}, ForceMode::Impulse));
    EXPECT_FALSE(world.MovePosition(h, {0, kNaN, 0}));
    EXPECT_FALSE(world.SetTransform(h, {kInf, 0, 0}, math::kIdentity));
    EXPECT_FALSE(world.SetShape(h, ShapeDesc::Sphere(kNaN)));
    // Finite but invalid: a negative mass is refused on the same terms as the non-finite values.
    EXPECT_FALSE(world.SetMass(h, -1.0f));
    EXPECT_FALSE(world.AddExplosionForce(h, kNaN, {0, 0, 0}, 5));
    // Nine refused calls, nine messages: each refusal logs exactly one error, neither silent nor
    // repeated.
    EXPECT_EQ(log.messages.size(), 9u);
    EXPECT_TRUE(log.Mentions("9"));
    world.Step();
    EXPECT_EQ(world.GetPosition(h), Vec3(0, 5, 0));
    EXPECT_EQ(world.GetVelocity(h), Vec3(0));
}

// Slots are reused, so an index alone cannot tell an old body from its successor. The test
// creates, destroys and creates again with the same user id, then checks that the first handle
// stays dead although its index is in use again.
TEST_F(PhysicsWorldTest, StaleHandlesAreRefusedAndDestroyTwiceIsHarmless) {
    const PhysicsHandle h = Add(Body(1, ShapeDesc::Sphere(1), MotionType::Dynamic, {}));
    world.Destroy(h);
    world.Destroy(h);
    EXPECT_FALSE(world.IsValid(h));
    EXPECT_FALSE(world.SetVelocity(h, {1, 0, 0}));
    const PhysicsHandle again = Add(Body(1, ShapeDesc::Sphere(1), MotionType::Dynamic, {}));
    // Proves that the slot really was reused; without this the next check would pass for the
    // trivial reason that the index is empty.
    EXPECT_EQ(again.index, h.index);
    EXPECT_FALSE(world.IsValid(h));
    EXPECT_EQ(world.Find(1), again);
    EXPECT_FALSE(world.Find(2).valid());
}

// ---------------------------------------------------------------------------------------------
// Bodies and stepping

TEST_F(PhysicsWorldTest, CapsuleHeightIsTotalAndRestsOnFloor) {
    Add(Floor());
    const PhysicsHandle capsule =
        Add(Body(1, ShapeDesc::Capsule(0.4f, 2.0f), MotionType::Dynamic, {0, 3, 0}));
    const Aabb bounds = world.GetBounds(capsule);
    EXPECT_NEAR(bounds.Size().y, 2.0f, 1e-4f);
    EXPECT_NEAR(bounds.Size().x, 0.8f, 1e-4f);
    // An upright capsule balances on a single point, so its rotation is locked to keep it from
    // tipping over before its rest height is read.
    world.SetFreezeRotation(capsule, {true, true, true});
    Steps(150);
    EXPECT_NEAR(world.GetPosition(capsule).y, 1.0f, 0.03f);
    EXPECT_NEAR(glm::length(world.GetVelocity(capsule)), 0.0f, 0.05f);
}

// GetPosition reports the body's origin and GetBounds the shape. With an offset of 0.5 up and a
// radius of 0.5, the two must differ by 0.5 at rest.
TEST_F(PhysicsWorldTest, CentreOffsetMovesTheShapeNotThePosition) {
    Add(Floor());
    const PhysicsHandle h =
        Add(Body(1, ShapeDesc::Sphere(0.5f, {0, 0.5f, 0}), MotionType::Dynamic, {0, 2, 0}));
    world.SetFreezeRotation(h, {true, true, true});
    Steps(150);
    // The sphere's bottom is at the position: it rests with the position on the floor.
    EXPECT_NEAR(world.GetPosition(h).y, 0.0f, 0.03f);
    EXPECT_NEAR(world.GetBounds(h).Center().y, 0.5f, 0.03f);
}

// Force is divided by mass and scaled by the step, Acceleration only scaled, Impulse only divided,
// and VelocityChange taken as it is. For an input of 10 and mass 2 that gives 0.1, 0.2, 5 and 10
// m/s.
TEST_F(PhysicsWorldTest, ForceModes) {
    struct Case {
        ForceMode mode;
        float mass;
        float expectedSpeed; // after one step of 0.02 s, input 10 along x
    };
    const Case cases[] = {
        {ForceMode::Force, 2.0f, 10.0f / 2.0f * 0.02f},
        {ForceMode::Acceleration, 2.0f, 10.0f * 0.02f},
        {ForceMode::Impulse, 2.0f, 10.0f / 2.0f},
        {ForceMode::VelocityChange, 2.0f, 10.0f},
    };
    uint32_t id = 1;
    for (const Case& c : cases) {
        // Earlier bodies stay in the world, so each is placed 5 further along x. Even the fastest
        // moves only 0.4 in its two steps, so they cannot meet.
        BodyDesc d = Body(id, ShapeDesc::Sphere(0.5f), MotionType::Dynamic, {id * 5.0f, 10, 0});
        ++id;
        d.mass = c.mass;
        d.useGravity = false;
        d.angularDrag = 0.0f;
        const PhysicsHandle h = Add(d);
        ASSERT_TRUE(world.AddForce(h, {10, 0, 0}, c.mode));
        world.Step();
        EXPECT_NEAR(world.GetVelocity(h).x, c.expectedSpeed, 1e-4f) << static_cast<int>(c.mode);
        world.Step(); // forces do not carry over to the next step
        EXPECT_NEAR(world.GetVelocity(h).x, c.expectedSpeed, 1e-4f) << static_cast<int>(c.mode);
    }
}

// Here the calls return true: the input is valid and merely has no effect on a body that is not
// dynamic. False is kept for bad values and dead handles.
TEST_F(PhysicsWorldTest, ForcesOnKinematicOrStaticBodiesAreIgnored) {
    const PhysicsHandle k = Add(Body(1, ShapeDesc::Sphere(0.5f), MotionType::Kinematic, {0, 1, 0}));
    EXPECT_TRUE(world.AddForce(k, {100, 0, 0}, ForceMode::Impulse));
    EXPECT_TRUE(world.SetVelocity(k, {5, 0, 0}));
    world.Step();
    EXPECT_EQ(world.GetPosition(k), Vec3(0, 1, 0));
}

// Drag divides the velocity by 1 + drag × step on every step. With drag 2 that is 1.04, so 10 m/s
// falls to about 6.76 after ten steps. The unchanged height shows that gravity was off all the
// while, before the switch is turned on.
TEST_F(PhysicsWorldTest, DragAndGravitySwitch) {
    BodyDesc d = Body(1, ShapeDesc::Sphere(0.5f), MotionType::Dynamic, {0, 10, 0});
    d.useGravity = false;
    d.drag = 2.0f;
    const PhysicsHandle h = Add(d);
    world.SetVelocity(h, {10, 0, 0});
    Steps(10);
    EXPECT_NEAR(world.GetVelocity(h).x, 10.0f * std::pow(1.0f / (1.0f + 2.0f * 0.02f), 10.0f), 1e-3f);
    EXPECT_FLOAT_EQ(world.GetPosition(h).y, 10.0f);
    world.SetUseGravity(h, true);
    world.Step();
    EXPECT_LT(world.GetVelocity(h).y, 0.0f);
}

TEST_F(PhysicsWorldTest, FrozenRotationAxesStayStill) {
    BodyDesc d = Body(1, ShapeDesc::Box({1, 1, 1}), MotionType::Dynamic, {0, 10, 0});
    d.useGravity = false;
    // Only y may turn. The angular velocity set below asks for all three axes, and the frozen ones
    // must come out as zero rather than just small.
    d.freezeRotation = {true, false, true};
    const PhysicsHandle h = Add(d);
    world.SetAngularVelocity(h, {3, 2, 3});
    world.Step();
    const Vec3 w = world.GetAngularVelocity(h);
    EXPECT_FLOAT_EQ(w.x, 0.0f);
    EXPECT_FLOAT_EQ(w.z, 0.0f);
    // A loose bound, since angular drag keeps its default here and may take a little off the
    // initial 2.
    EXPECT_GT(w.y, 1.0f);
}

// MovePosition gives a kinematic body the velocity needed to reach its target within the step:
// 0.05 in 0.02 s is 2.5 m/s. The box face starts at 0.5 and the ball's near side at 0.7, so
// contact comes after about four steps, and the ball must then be carried along.
TEST_F(PhysicsWorldTest, KinematicMovePositionGainsVelocityAndPushes) {
    const PhysicsHandle pusher = Add(Body(1, ShapeDesc::Box({1, 1, 1}), MotionType::Kinematic, {0, 5, 0}));
    BodyDesc ball = Body(2, ShapeDesc::Sphere(0.5f), MotionType::Dynamic, {1.2f, 5, 0});
    ball.useGravity = false;
    const PhysicsHandle sphere = Add(ball);
    for (int i = 1; i <= 20; ++i) {
        world.MovePosition(pusher, {0.05f * static_cast<float>(i), 5, 0});
        world.Step();
    }
    EXPECT_NEAR(world.GetPosition(pusher).x, 1.0f, 1e-5f);
    EXPECT_NEAR(world.GetVelocity(pusher).x, 2.5f, 1e-3f);
    EXPECT_GT(world.GetVelocity(sphere).x, 2.0f);
}

// SetTransform places the body without a path in between, so it must not report the 500 m/s that a
// move of 10 in one step would mean. Use MovePosition when the body is meant to push others.
TEST_F(PhysicsWorldTest, TeleportGivesNoVelocity) {
    const PhysicsHandle k = Add(Body(1, ShapeDesc::Box({1, 1, 1}), MotionType::Kinematic, {0, 5, 0}));
    world.SetTransform(k, {10, 5, 0}, math::kIdentity);
    world.Step();
    EXPECT_EQ(world.GetPosition(k), Vec3(10, 5, 0));
    EXPECT_NEAR(glm::length(world.GetVelocity(k)), 0.0f, 1e-6f);
    // Queries see the new pose before any step.
    world.SetTransform(k, {-10, 5, 0}, math::kIdentity);
    EXPECT_EQ(world.OverlapSphere({-10, 5, 0}, 0.1f), std::vector<uint32_t>{1});
}

TEST_F(PhysicsWorldTest, MotionTypeSwitchesAtRunTime) {
    Add(Floor());
    const PhysicsHandle h = Add(Body(1, ShapeDesc::Sphere(0.5f), MotionType::Dynamic, {0, 5, 0}));
    Steps(10);
    ASSERT_LT(world.GetVelocity(h).y, -1.0f);
    // The body is falling at this point; becoming kinematic must stop it on the spot, which the
    // exact comparison after ten more steps confirms.
    world.SetMotionType(h, MotionType::Kinematic);
    const Vec3 held = world.GetPosition(h);
    Steps(10);
    EXPECT_EQ(world.GetPosition(h), held);
    world.MovePosition(h, held + Vec3(0, 0, 0.1f));
    world.Step();
    EXPECT_NEAR(world.GetVelocity(h).z, 5.0f, 1e-3f);
    // The last move left 5 m/s along z. Going back to dynamic must drop it, so the body falls from
    // rest instead of flying off.
    world.SetMotionType(h, MotionType::Dynamic);
    EXPECT_NEAR(glm::length(world.GetVelocity(h)), 0.0f, 1e-6f);
    Steps(100);
    EXPECT_NEAR(world.GetPosition(h).y, 0.5f, 0.03f);
    // Meshes cannot be dynamic, and the rule holds here as it does at creation.
    EXPECT_FALSE(world.SetMotionType(world.Create(Body(2, Quad(), MotionType::Static, {0, 0, 20})),
                                     MotionType::Dynamic));
}

// ---------------------------------------------------------------------------------------------
// Triggers and collisions

TEST_F(PhysicsWorldTest, TriggerPairs) {
    struct Case {
        const char* name;
        BodyDesc first;
        BodyDesc second;
        const char* expected; // events of the first step
    };
    const ShapeDesc cube = ShapeDesc::Box({1, 1, 1});
    // Distances are chosen close to contact. Unit cubes touch at a centre distance of 1, so 1.01
    // misses and 0.9 overlaps. A sphere of 0.15 and a capsule of 0.4 touch at 0.55, so 0.5 is in
    // and 0.56 is out. Over the mesh, a sphere of radius 0.3 is in at height 0.2 and out at 0.32.
    const Case cases[] = {
        {"1 cm gap", Trigger(1, cube, MotionType::Static, {0, 5, 0}),
         Body(2, cube, MotionType::Kinematic, {1.01f, 5, 0}), ""},
        {"kinematic vs static trigger", Trigger(1, cube, MotionType::Static, {0, 5, 0}),
         Body(2, cube, MotionType::Kinematic, {0.9f, 5, 0}), "Enter(1,2) "},
        {"dynamic vs static trigger", Trigger(1, cube, MotionType::Static, {0, 5, 0}),
         Body(2, cube, MotionType::Dynamic, {0.9f, 5, 0}), "Enter(1,2) "},
        {"kinematic trigger vs static", Trigger(2, cube, MotionType::Kinematic, {0, 5, 0}),
         Body(1, cube, MotionType::Static, {0.5f, 5, 0}), "Enter(1,2) "},
        {"static trigger vs static", Trigger(1, cube, MotionType::Static, {0, 5, 0}),
         Body(2, cube, MotionType::Static, {0.5f, 5, 0}), ""},
        {"static trigger vs static mesh", Trigger(1, cube, MotionType::Static, {0, 0, 0}),
         Body(2, Quad(), MotionType::Static, {0, 0, 0}), ""},
        {"two kinematic triggers", Trigger(1, cube, MotionType::Kinematic, {0, 5, 0}),
         Trigger(2, cube, MotionType::Kinematic, {0.5f, 5, 0}), "Enter(1,2) "},
        {"same group", Grouped(Trigger(1, cube, MotionType::Kinematic, {0, 5, 0}), 9),
         Grouped(Body(2, cube, MotionType::Dynamic, {0.5f, 5, 0}), 9), ""},
        {"different groups", Grouped(Trigger(1, cube, MotionType::Kinematic, {0, 5, 0}), 9),
         Grouped(Body(2, cube, MotionType::Dynamic, {0.5f, 5, 0}), 8), "Enter(1,2) "},
        {"kinematic trigger in a capsule",
         Trigger(1, ShapeDesc::Sphere(0.15f), MotionType::Kinematic, {0.5f, 5, 0}),
         Body(2, ShapeDesc::Capsule(0.4f, 2), MotionType::Kinematic, {0, 5, 0}), "Enter(1,2) "},
        {"kinematic trigger by a capsule",
         Trigger(1, ShapeDesc::Sphere(0.15f), MotionType::Kinematic, {0.56f, 5, 0}),
         Body(2, ShapeDesc::Capsule(0.4f, 2), MotionType::Dynamic, {0, 5, 0}), ""},
        {"kinematic trigger in a mesh",
         Trigger(1, ShapeDesc::Sphere(0.3f), MotionType::Kinematic, {1, 0.2f, 1}),
         Body(2, Quad(), MotionType::Static, {0, 0, 0}), "Enter(1,2) "},
        {"kinematic trigger over a mesh",
         Trigger(1, ShapeDesc::Sphere(0.3f), MotionType::Kinematic, {1, 0.32f, 1}),
         Body(2, Quad(), MotionType::Static, {0, 0, 0}), ""},
        // A wide floor is a ground plane: within a millimetre counts as touching.
        {"kinematic trigger on the ground",
         Trigger(1, ShapeDesc::Sphere(0.5f), MotionType::Kinematic, {0, 0.5005f, 0}), Floor(2),
         "Enter(1,2) "},
        {"kinematic trigger above the ground",
         Trigger(1, ShapeDesc::Sphere(0.5f), MotionType::Kinematic, {0, 0.51f, 0}), Floor(2), ""},
    };
    // Kinematic continuous triggers (shots) are tested outside the shared broadphase: the same pairs.
    for (const bool continuous : {false, true}) {
        // Copied on purpose, because the flag is changed below and the table is used for both
        // passes. The flag is also set on bodies that are not kinematic triggers, where it must
        // change nothing.
        for (Case c : cases) {
            c.first.continuousTrigger = continuous;
            c.second.continuousTrigger = continuous;
            PhysicsWorld w;
            ASSERT_TRUE(w.Create(c.first).valid()) << c.name;
            ASSERT_TRUE(w.Create(c.second).valid()) << c.name;
            w.Step();
            EXPECT_EQ(Describe(w.Events()), c.expected) << c.name << (continuous ? ", continuous" : "");
        }
    }
}

// Walks one pair through its whole life. Enter comes once, Stay on each later step while they
// overlap, and Exit once, here without the removed mark because the body merely moved away.
TEST_F(PhysicsWorldTest, EnterStayExit) {
    Add(Trigger(10, ShapeDesc::Box({2, 2, 2}), MotionType::Static, {0, 5, 0}));
    const PhysicsHandle k = Add(Body(3, ShapeDesc::Sphere(0.5f), MotionType::Kinematic, {5, 5, 0}));
    EXPECT_EQ(StepEvents(), "");
    // One step covers the whole distance of 5. The overlap is judged at the pose the body ends up
    // in.
    world.MovePosition(k, {0, 5, 0});
    EXPECT_EQ(StepEvents(), "Enter(3,10) ");
    EXPECT_EQ(StepEvents(), "Stay(3,10) ");
    EXPECT_EQ(StepEvents(), "Stay(3,10) ");
    world.SetTransform(k, {5, 5, 0}, math::kIdentity);
    EXPECT_EQ(StepEvents(), "Exit(3,10) ");
    EXPECT_EQ(StepEvents(), "");
}

// A body that vanishes while inside a trigger still owes an Exit. It is delivered with the next
// step and marked as removed, so listeners can tell it from a body that walked out.
TEST_F(PhysicsWorldTest, DisablingOrDestroyingInsideTriggerGivesFlaggedExit) {
    Add(Trigger(10, ShapeDesc::Box({2, 2, 2}), MotionType::Static, {0, 5, 0}));
    const PhysicsHandle a = Add(Body(3, ShapeDesc::Sphere(0.5f), MotionType::Kinematic, {0, 5, 0}));
    const PhysicsHandle b = Add(Body(4, ShapeDesc::Sphere(0.5f), MotionType::Kinematic, {0.2f, 5, 0}));
    EXPECT_EQ(StepEvents(), "Enter(3,10) Enter(4,10) ");
    world.SetEnabled(a, false);
    world.Destroy(b);
    world.SetEnabled(a, false); // twice: nothing more
    EXPECT_EQ(StepEvents(), "Exit(3,10,removed) Exit(4,10,removed) ");
    EXPECT_EQ(StepEvents(), "");
    EXPECT_TRUE(world.OverlapSphere({0, 5, 0}, 0.1f, kAllLayers, false).empty());
    // Enabling counts as a new arrival: the pair was ended, so it starts with Enter and not Stay.
    world.SetEnabled(a, true);
    EXPECT_EQ(StepEvents(), "Enter(3,10) ");
}

// A solid contact reports only its beginning: over 100 steps of falling, landing and resting there
// is a single event. Other than for triggers, no Stay follows.
TEST_F(PhysicsWorldTest, CollisionEnterCarriesContact) {
    Add(Floor(100));
    const PhysicsHandle ball = Add(Body(1, ShapeDesc::Sphere(0.5f), MotionType::Dynamic, {2, 1.5f, 0}));
    std::vector<PhysicsEvent> enters;
    for (int i = 0; i < 100; ++i) {
        world.Step();
        for (const PhysicsEvent& e : world.Events()) {
            enters.push_back(e);
        }
    }
    ASSERT_EQ(enters.size(), 1u) << Describe(enters);
    // The ball has the lower id and is therefore A. The normal points from B towards A, and the
    // relative velocity is negative in y because the ball was moving down onto the floor.
    const PhysicsEvent& e = enters[0];
    EXPECT_EQ(e.type, PhysicsEventType::CollisionEnter);
    EXPECT_EQ(e.userA, 1u);
    EXPECT_EQ(e.userB, 100u);
    EXPECT_NEAR(e.point.y, 0.0f, 0.05f);
    EXPECT_NEAR(e.point.x, 2.0f, 0.05f);
    EXPECT_NEAR(e.normal.y, 1.0f, 1e-3f); // on the floor, towards the ball
    EXPECT_LT(e.relativeVelocity.y, -3.0f);
    EXPECT_NEAR(world.GetPosition(ball).y, 0.5f, 0.03f);
}

// Checks the matrix for solid contacts first, then for trigger overlaps that exist before the
// matrix or layer is changed. In the second part the world must look at its pairs again, since no
// new overlap would prompt it.
TEST_F(PhysicsWorldTest, CollisionMatrixSeparatesLayers) {
    CollisionMatrix matrix;
    matrix.Set(3, 4, false);
    PhysicsWorld w({.collisionMatrix = matrix});
    BodyDesc floor = Floor();
    floor.layer = 4;
    w.Create(floor);
    BodyDesc ball = Body(1, ShapeDesc::Sphere(0.5f), MotionType::Dynamic, {0, 1, 0});
    ball.layer = 3;
    const PhysicsHandle h = w.Create(ball);
    for (int i = 0; i < 50; ++i) {
        w.Step();
        EXPECT_TRUE(w.Events().empty());
    }
    // The ball fell through the floor, whose underside is at -1.
    EXPECT_LT(w.GetPosition(h).y, -1.0f);
    // Changing the matrix or the layer takes effect for pairs that already overlap.
    w.SetTransform(h, {0, -0.5f, 0}, math::kIdentity);
    w.SetTrigger(h, true);
    w.Step();
    // The ball is now a trigger in the middle of the floor, yet layers 3 and 4 are still
    // separated.
    EXPECT_TRUE(w.Events().empty());
    // A default matrix lets all layers meet, so the existing overlap is reported as an Enter.
    w.SetCollisionMatrix(CollisionMatrix{});
    w.Step();
    EXPECT_EQ(Describe(w.Events()), "Enter(1,100) ");
    w.SetLayer(h, 4);
    // The local matrix still separates 3 from 4 and now 4 from itself as well. Ball and floor are
    // both on layer 4 by now, so it is the second entry that ends the pair.
    matrix.Set(4, 4, false);
    w.SetCollisionMatrix(matrix);
    w.Step();
    EXPECT_EQ(Describe(w.Events()), "Exit(1,100) ");
}

// The wall fills z from 9.95 to 10.05. At 1.3 per step the bullet stops at 9.1 and then 10.4, and
// with a radius of 0.1 it overlaps the wall at neither. The plain pass expects no events, which
// proves that the setup really tunnels; the continuous pass must report Enter and Exit all the
// same.
TEST_F(PhysicsWorldTest, FastTriggerProjectileDoesNotTunnel) {
    for (const bool continuous : {false, true}) {
        PhysicsWorld w;
        w.Create(Body(50, ShapeDesc::Box({4, 4, 0.1f}), MotionType::Static, {0, 5, 10}));
        BodyDesc bullet = Trigger(7, ShapeDesc::Sphere(0.1f), MotionType::Kinematic, {0, 5, 0});
        bullet.continuousTrigger = continuous;
        const PhysicsHandle h = w.Create(bullet);
        std::string events;
        for (int i = 1; i <= 20; ++i) {
            w.MovePosition(h, {0, 5, 1.3f * static_cast<float>(i)}); // 65 m/s
            w.Step();
            events += Describe(w.Events());
        }
        EXPECT_EQ(events, continuous ? "Enter(7,50) Exit(7,50) " : "") << continuous;
    }
}

TEST_F(PhysicsWorldTest, SlowContinuousTriggerStillMeetsAThinWall) {
    // Moving less than its own size per step, the trigger's poses cover its path: the ray is skipped
    // and the overlap alone reports the wall.
    PhysicsWorld w;
    w.Create(Body(50, ShapeDesc::Box({4, 4, 0.1f}), MotionType::Static, {0, 5, 3.05f}));
    BodyDesc pickup = Trigger(7, ShapeDesc::Sphere(0.5f), MotionType::Kinematic, {0, 5, 0});
    pickup.continuousTrigger = true;
    const PhysicsHandle h = w.Create(pickup);
    std::string events;
    // The wall fills z from 3.0 to 3.1. The sphere overlaps it at steps 5 (z = 2.75) and 6 (z =
    // 3.3) and is past it at step 7 (z = 3.85).
    for (int i = 1; i <= 12; ++i) {
        w.MovePosition(h, {0, 5, 0.55f * static_cast<float>(i)});
        w.Step();
        events += Describe(w.Events());
    }
    // Searches for the two events instead of comparing the whole text, since a Stay may lie
    // between them.
    EXPECT_NE(events.find("Enter(7,50)"), std::string::npos) << events;
    EXPECT_NE(events.find("Exit(7,50)"), std::string::npos) << events;
}

// Runs the same crowd in two worlds, one with shots and one without, and requires equal pair
// counts in the shared broadphase after each step. Shots are triggers and do not push the crowd,
// so any difference would come from shots being entered in the shared tree.
TEST_F(PhysicsWorldTest, ShotsStayOutOfTheSharedBroadphaseAndStillHit) {
    // A crowd of capsules on a floor, a wall beyond it, and shots flying through the crowd into the
    // wall: the shared tree's pairs are the crowd's own, whatever the shots do.
    const auto crowd = [](PhysicsWorld& w) {
        w.Create(Floor(1));
        w.Create(Body(2, ShapeDesc::Box({20, 4, 0.5f}), MotionType::Static, {0, 2, 8}));
        for (uint32_t i = 0; i < 20; ++i) {
            const Vec3 at{static_cast<float>(i % 5) * 1.5f - 3.0f, 1.0f, static_cast<float>(i / 5) * 1.5f};
            w.Create(Body(10 + i, ShapeDesc::Capsule(0.4f, 2), MotionType::Dynamic, at));
        }
    };
    PhysicsWorld alone;
    crowd(alone);
    PhysicsWorld w;
    crowd(w);
    std::vector<PhysicsHandle> shots;
    for (uint32_t i = 0; i < 30; ++i) {
        BodyDesc shot = Trigger(
            100 + i, ShapeDesc::Sphere(0.15f), MotionType::Kinematic,
            {static_cast<float>(i % 10) * 0.7f - 3.0f, 1.0f + static_cast<float>(i / 10) * 0.3f, -2.0f});
        shot.continuousTrigger = true;
        shots.push_back(w.Create(shot));
    }
    w.Step(); // the crowd settles on the floor in both worlds
    alone.Step();
    // Confirms that the shots are held apart before the pair counts are compared; otherwise the
    // rest of the test would say little.
    ASSERT_EQ(w.SweptObjectCount(), 30u);
    EXPECT_EQ(w.SharedObjectCount(), alone.SharedObjectCount());
    std::vector<uint32_t> hitWall;
    int hitFighters = 0;
    // Shots start at z = -2 and cover 15 in 25 steps, ending at z = 13. That takes them through
    // the crowd and beyond the wall at z = 8.
    for (int step = 1; step <= 25; ++step) {
        for (size_t i = 0; i < shots.size(); ++i) {
            const Vec3 p = w.GetPosition(shots[i]);
            w.MovePosition(shots[i], {p.x, p.y, p.z + 0.6f}); // 30 m/s
        }
        w.Step();
        alone.Step();
        EXPECT_EQ(w.SharedPairCount(), alone.SharedPairCount()) << "step " << step;
        for (const PhysicsEvent& e : w.Events()) {
            // The wall's id 2 and the crowd's 10 to 29 are all below the shots' 100 and up, so the
            // shot is always B in these pairs.
            if (e.type == PhysicsEventType::TriggerEnter && e.userA == 2) {
                hitWall.push_back(e.userB);
            }
            hitFighters += e.type == PhysicsEventType::TriggerEnter && e.userA >= 10 && e.userA < 30 ? 1 : 0;
        }
    }
    EXPECT_EQ(hitWall.size(), shots.size()); // every shot reached the wall
    EXPECT_GT(hitFighters, 0);

    // Queries and rays find them; switching one off, or making it a plain trigger, moves it.
    const Vec3 first = w.GetPosition(shots[0]);
    const std::vector<uint32_t> near = w.OverlapSphere(first, 0.05f, kAllLayers, true);
    EXPECT_NE(std::find(near.begin(), near.end(), 100u), near.end());
    // Starts 0.5 below the shot, outside its radius of 0.15. Two other shots share its x and z but
    // fly higher, so this one must be the first hit.
    const std::optional<RayHit> ray = w.Raycast(first - Vec3{0, 0.5f, 0}, {0, 1, 0}, 10.0f, kAllLayers, true);
    ASSERT_TRUE(ray.has_value());
    EXPECT_EQ(ray->userId, 100u);
    w.SetEnabled(shots[0], false);
    w.SetContinuousTrigger(shots[1], false);
    // Disabling removes shot 0 from the swept set altogether, while shot 1 moves to the shared
    // one: 30 less 2 on this side, one more on the other. Both counts change without a step.
    EXPECT_EQ(w.SweptObjectCount(), 28u);
    EXPECT_EQ(w.SharedObjectCount(), alone.SharedObjectCount() + 1);
}

// ---------------------------------------------------------------------------------------------
// Queries

TEST_F(PhysicsWorldTest, OverlapSphereFilters) {
    BodyDesc onFive = Body(1, ShapeDesc::Sphere(0.5f), MotionType::Static, {0, 0, 0});
    onFive.layer = 5;
    Add(onFive);
    Add(Trigger(2, ShapeDesc::Box({1, 1, 1}), MotionType::Static, {1, 0, 0}));
    Add(Body(3, Quad(), MotionType::Static, {0, -0.2f, 0}));
    Add(Body(4, ShapeDesc::Sphere(0.5f), MotionType::Static, {2.1f, 0, 0})); // 1.6 away: just out
    const PhysicsHandle off = Add(Body(5, ShapeDesc::Sphere(0.5f), MotionType::Static, {0, 0, 1}));
    world.SetEnabled(off, false);

    struct Case {
        uint32_t mask;
        bool triggers;
        std::vector<uint32_t> expected;
    };
    const Case cases[] = {
        {kAllLayers, true, {1, 2, 3}}, {kAllLayers, false, {1, 3}},
        {1u << 5, true, {1}}, // the mask lacks bit 0
        {1u << 0, true, {2, 3}},       {0u, true, {}},
    };
    for (const Case& c : cases) {
        // Compares whole vectors, so the order of the results counts as well as their content.
        EXPECT_EQ(world.OverlapSphere({0, 0, 0}, 1.1f, c.mask, c.triggers), c.expected) << c.mask;
    }
}

// A test against axis-aligned bounds alone would report the turned box at any radius, so the empty
// result at 0.45 shows that the real shape is used.
TEST_F(PhysicsWorldTest, OverlapSphereIsExactAtTheSurface) {
    // A unit box turned 45° about y: its face towards (1, 0, 1) is 0.49 from (0.7, 0, 0.7), a point
    // inside the box's bounds.
    BodyDesc turned = Body(1, ShapeDesc::Box({1, 1, 1}), MotionType::Static, {0, 0, 0});
    turned.rotation = math::Euler(0, 45, 0);
    Add(turned);
    EXPECT_TRUE(world.OverlapSphere({0.7f, 0, 0.7f}, 0.45f).empty());
    EXPECT_EQ(world.OverlapSphere({0.7f, 0, 0.7f}, 0.53f), std::vector<uint32_t>{1});
    Add(Body(2, ShapeDesc::Box({1, 1, 1}), MotionType::Static, {0, 0, 10}));
    EXPECT_TRUE(world.OverlapSphere({0.8f, 0, 10}, 0.29f).empty()); // 1 cm gap
    EXPECT_EQ(world.OverlapSphere({0.8f, 0, 10}, 0.31f), std::vector<uint32_t>{2});
}

// Results come in creation order, however the bodies have moved since. The ids fall from 900 to
// 823 as bodies are created, so sorting by id would give a different order and fail.
TEST_F(PhysicsWorldTest, OverlapSphereKeepsCreationOrderAfterMotion) {
    Add(Floor(1000));
    std::vector<uint32_t> expected;
    for (uint32_t i = 0; i < 12; ++i) {
        const float x = static_cast<float>(i % 4) - 1.5f;
        const float z = static_cast<float>(i / 4) - 1.0f;
        Add(Body(900 - i * 7, ShapeDesc::Sphere(0.4f), MotionType::Dynamic, {x, 3.0f + 0.3f * i, z}));
        expected.push_back(900 - i * 7);
    }
    Steps(100);
    // Makes sure that the floor and all twelve balls are within reach before their order is
    // compared.
    EXPECT_EQ(world.OverlapSphere({0, 0.4f, 0}, 8.0f, kAllLayers, true).size(), 13u);
    std::vector<uint32_t> found = world.OverlapSphere({0, 0.4f, 0}, 8.0f);
    found.erase(found.begin()); // the floor came first
    EXPECT_EQ(found, expected);
}

// Looks along +z at a trigger at 2, boxes at 5 and 8, and a sphere on layer 7 at 12, so each
// filter changes which one is hit first.
TEST_F(PhysicsWorldTest, Raycast) {
    Add(Body(1, ShapeDesc::Box({1, 1, 1}), MotionType::Static, {0, 0, 5}));
    Add(Body(2, ShapeDesc::Box({1, 1, 1}), MotionType::Static, {0, 0, 8}));
    BodyDesc far = Body(3, ShapeDesc::Sphere(0.5f), MotionType::Static, {0, 0, 12});
    far.layer = 7;
    Add(far);
    Add(Trigger(4, ShapeDesc::Box({1, 1, 1}), MotionType::Static, {0, 0, 2}));

    // The direction has length 2, yet the distance is still 4.5: it is normalised first, so
    // distances are in world units.
    std::optional<RayHit> hit = world.Raycast({0, 0, 0}, {0, 0, 2}, 100.0f, kAllLayers, false);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->userId, 1u);
    EXPECT_NEAR(hit->distance, 4.5f, 1e-4f);
    EXPECT_NEAR(hit->point.z, 4.5f, 1e-4f);
    EXPECT_NEAR(hit->normal.z, -1.0f, 1e-4f);

    // With the default arguments triggers count as hits, so the nearer trigger is returned.
    hit = world.Raycast({0, 0, 0}, {0, 0, 1}, 100.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->userId, 4u);

    hit = world.Raycast({0, 0, 0}, {0, 0, 1}, 100.0f, 1u << 7); // mask without bit 0
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->userId, 3u);

    // The near face of box 1 is at 4.5, just beyond this reach.
    EXPECT_FALSE(world.Raycast({0, 0, 0}, {0, 0, 1}, 4.4f, kAllLayers, false));
    // A ray that starts inside a shape passes through it and reports the next one.
    hit = world.Raycast({0, 0, 5}, {0, 0, 1}, 100.0f, kAllLayers, false); // from inside box 1
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->userId, 2u);
    // A direction of zero length cannot be normalised and gives no hit.
    EXPECT_FALSE(world.Raycast({0, 0, 0}, {0, 0, 0}, 100.0f));
}

// The box is 2 wide and shifted by 1, so at x = 10 it reaches from 10 to 12. The closest point
// clamps each axis on its own: (0, 10, 1) becomes (10, 2, 1).
TEST_F(PhysicsWorldTest, BoundsAndClosestPoint) {
    const PhysicsHandle h =
        Add(Body(1, ShapeDesc::Box({2, 4, 6}, {1, 0, 0}), MotionType::Static, {10, 0, 0}));
    const Aabb b = world.GetBounds(h);
    EXPECT_NEAR(b.min.x, 10.0f, 1e-4f);
    EXPECT_NEAR(b.max.y, 2.0f, 1e-4f);
    EXPECT_NEAR(b.max.z, 3.0f, 1e-4f);
    const Vec3 p = world.ClosestPointOnBounds(h, {0, 10, 1});
    EXPECT_NEAR(p.x, 10.0f, 1e-4f);
    EXPECT_NEAR(p.y, 2.0f, 1e-4f);
    EXPECT_NEAR(p.z, 1.0f, 1e-4f);

    // The new sphere has no offset, so its bounds start at 10 - 0.5 = 9.5. Had the old shift of 1
    // been kept, it would be 10.5.
    ASSERT_TRUE(world.SetShape(h, ShapeDesc::Sphere(0.5f)));
    EXPECT_EQ(world.GetPosition(h), Vec3(10, 0, 0));
    EXPECT_NEAR(world.GetBounds(h).min.x, 9.5f, 1e-4f);
    EXPECT_EQ(world.OverlapSphere({10, 0, 0}, 0.1f), std::vector<uint32_t>{1});
}

// ---------------------------------------------------------------------------------------------
// Explosions: distance is measured to the closest point of the body's bounds.

TEST_F(PhysicsWorldTest, ExplosionFallsOffWithDistanceToBounds) {
    struct Case {
        float x;             // centre of a unit box; the explosion is at the origin, radius 5
        float expectedSpeed; // strength 20, mass 2
    };
    const Case cases[] = {
        {1.5f, 20.0f * (1.0f - 1.0f / 5.0f) / 2.0f},
        {3.5f, 20.0f * (1.0f - 3.0f / 5.0f) / 2.0f},
        {5.3f, 20.0f * (1.0f - 4.8f / 5.0f) / 2.0f}, // centre outside the reach, bounds inside
        {5.6f, 0.0f},
    };
    for (const Case& c : cases) {
        PhysicsWorld w;
        BodyDesc d = Body(1, ShapeDesc::Box({1, 1, 1}), MotionType::Dynamic, {c.x, 0, 0});
        d.mass = 2.0f;
        d.useGravity = false;
        const PhysicsHandle h = w.Create(d);
        w.AddExplosionForce(h, 20.0f, {0, 0, 0}, 5.0f);
        // Read without a step: the explosion changes the velocity at once.
        EXPECT_NEAR(w.GetVelocity(h).x, c.expectedSpeed, 1e-3f) << c.x;
        EXPECT_FLOAT_EQ(w.GetVelocity(h).y, 0.0f) << c.x; // no upward bias
        EXPECT_FLOAT_EQ(glm::length(w.GetAngularVelocity(h)), 0.0f) << c.x;
    }
}

// The nearest point of the first sphere is 2 away, so it gets 10 × (1 - 2 / 5) = 6. The second is
// left out by the layer mask, and the wall because it is static.
TEST_F(PhysicsWorldTest, ExplosionImpulsePushesDynamicBodiesAway) {
    BodyDesc d = Body(1, ShapeDesc::Sphere(0.5f), MotionType::Dynamic, {0, 0, 2.5f});
    d.useGravity = false;
    const PhysicsHandle a = Add(d);
    // The same description is reused for the second body; user id, position and layer must all
    // change before it is created.
    d.userId = 2;
    d.position = {-2.5f, 0, 0};
    d.layer = 3;
    const PhysicsHandle b = Add(d);
    const PhysicsHandle wall = Add(Body(3, ShapeDesc::Box({1, 1, 1}), MotionType::Static, {1, 0, 0}));
    world.ExplosionImpulse({0, 0, 0}, 10.0f, 5.0f, ~(1u << 3));
    EXPECT_NEAR(world.GetVelocity(a).z, 10.0f * (1.0f - 2.0f / 5.0f), 1e-3f);
    EXPECT_EQ(world.GetVelocity(b), Vec3(0));
    EXPECT_EQ(world.GetVelocity(wall), Vec3(0));
    world.AddExplosionForce(b, 10.0f, {-2.5f, 0, 0}, 5.0f); // at the centre of mass: no direction
    EXPECT_EQ(world.GetVelocity(b), Vec3(0));
    world.AddExplosionForce(b, 10.0f, {-100, 0, 0}, 0.0f); // radius 0: full strength anywhere
    EXPECT_NEAR(world.GetVelocity(b).x, 10.0f, 1e-3f);
}

// ---------------------------------------------------------------------------------------------
// Determinism

uint64_t RunScene() {
    PhysicsWorld w;
    w.Create(Floor(1));
    std::vector<PhysicsHandle> bodies;
    uint64_t hash = 1469598103934665603ull;
    // Mixes byte by byte with an exclusive or followed by a multiplication, so the order of the
    // data matters too: the same events in another order give another hash.
    const auto mix = [&hash](const void* data, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) {
            hash = (hash ^ bytes[i]) * 1099511628211ull;
        }
    };
    for (uint32_t i = 0; i < 40; ++i) {
        const float x = static_cast<float>(i % 5) * 0.7f - 1.4f;
        const float z = static_cast<float>((i / 5) % 3) * 0.7f;
        ShapeDesc shape = i % 3 == 0
                              ? ShapeDesc::Box({0.6f, 0.6f, 0.6f})
                              : (i % 3 == 1 ? ShapeDesc::Sphere(0.3f) : ShapeDesc::Capsule(0.25f, 1.0f));
        // Each body starts 0.8 above the one before, so they land one after another and on top of
        // each other instead of all at once.
        bodies.push_back(w.Create(Body(10 + i, shape, MotionType::Dynamic, {x, 1.0f + 0.8f * i, z})));
    }
    w.Create(Trigger(2, ShapeDesc::Box({3, 1, 3}), MotionType::Static, {0, 0.5f, 0}));
    for (int step = 0; step < 300; ++step) {
        if (step == 100) {
            w.ExplosionImpulse({0, 0, 0}, 15.0f, 4.0f);
        }
        w.Step();
        for (const PhysicsEvent& e : w.Events()) {
            // Hashes single fields and not the whole event, so padding bytes with arbitrary
            // content cannot make equal runs look different.
            mix(&e.type, sizeof(e.type));
            mix(&e.userA, sizeof(e.userA));
            mix(&e.userB, sizeof(e.userB));
        }
    }
    for (PhysicsHandle h : bodies) {
        const Vec3 p = w.GetPosition(h);
        const Quat q = w.GetRotation(h);
        // Takes the raw bytes of the floats: poses must agree to the last bit, not just within a
        // tolerance.
        mix(&p, sizeof(p));
        mix(&q, sizeof(q));
    }
    return hash;
}

// Compares two runs within the same process. No expected hash is stored, so a change in behaviour
// that affects both runs alike does not fail here.
TEST(PhysicsDeterminism, SameCommandsSameResult) {
    EXPECT_EQ(RunScene(), RunScene());
}

} // namespace
} // namespace rs

namespace rs {
namespace {

// A 20 × 20 m grid of 0.5 m triangles in the y = 0 plane.
ShapeDesc Grid() {
    // Vertices are stored row by row along x, 41 to a row: x = 2, z = 1 is vertex 43 at (-9, 0,
    // -9.5). There are 1681 of them for 1600 cells.
    std::vector<Vec3> vertices;
    std::vector<uint32_t> indices;
    const int n = 40;
    for (int z = 0; z <= n; ++z) {
        for (int x = 0; x <= n; ++x) {
            vertices.push_back(
                {static_cast<float>(x) * 0.5f - 10.0f, 0.0f, static_cast<float>(z) * 0.5f - 10.0f});
        }
    }
    for (int z = 0; z < n; ++z) {
        for (int x = 0; x < n; ++x) {
            const uint32_t i = static_cast<uint32_t>(z * (n + 1) + x);
            const uint32_t row = static_cast<uint32_t>(n + 1);
            // Two triangles per cell, both wound so that the normal points up. Their shared edge
            // runs from i + row to i + 1, so neighbouring cells all split along the same diagonal.
            indices.insert(indices.end(), {i, i + row, i + 1, i + 1, i + row, i + row + 1});
        }
    }
    return ShapeDesc::Mesh(std::move(vertices), std::move(indices));
}

// A box sliding over flat triangles can catch on the edges between them and hop. It is sent across
// the grid diagonally, square to the shared edges of the cells, and its highest upward speed is
// recorded.
TEST(PhysicsMesh, BodiesSlideOverInternalEdgesWithoutBumps) {
    PhysicsWorld world;
    BodyDesc ground;
    ground.userId = 1;
    ground.shape = Grid();
    // All three material values are zero on both bodies, so the box keeps its speed and any upward
    // motion comes from the mesh edges.
    ground.material = {0.0f, 0.0f, 0.0f};
    ASSERT_TRUE(world.Create(ground).valid());
    BodyDesc box;
    box.userId = 2;
    box.shape = ShapeDesc::Box({0.6f, 0.6f, 0.6f});
    box.motion = MotionType::Dynamic;
    // The height of 0.3 is half the box, so it starts on the surface. The 0.1 between x and z
    // makes it cross the two sets of grid lines at different moments.
    box.position = {-8, 0.3f, -7.9f};
    box.material = {0.0f, 0.0f, 0.0f};
    box.freezeRotation = {true, true, true};
    const PhysicsHandle h = world.Create(box);
    // Lets the box settle first, so that the start of contact is not taken for a bump.
    for (int i = 0; i < 25; ++i) {
        world.Step();
    }
    world.SetVelocity(h, {6, 0, 6});
    float highest = 0.0f;
    for (int i = 0; i < 100; ++i) {
        world.Step();
        highest = std::max(highest, world.GetVelocity(h).y);
    }
    EXPECT_LT(highest, 0.05f);
    // At 6 m/s for 2 s the box should get from -8 to about 4. A box that snagged would fall short
    // of this.
    EXPECT_GT(world.GetPosition(h).x, 2.0f);
}

// ---------------------------------------------------------------------------------------------
// Ground slabs (wide flat static boxes) are planes bounded by the box: the same walks on a slab and
// on a thick box (which stays a box) end alike.

TEST(PhysicsGround, SlabBehavesLikeTheBoxAtEdgesWallsAndRays) {
    struct Ground {
        const char* name;
        float thickness; // 1 m: a slab (plane); 6 m: a box
    };
    // Both thicknesses go through the same expectations. An unbounded plane would hold up bodies
    // and stop rays beyond the edge, where the box does not.
    for (const Ground ground : {Ground{"slab", 1.0f}, Ground{"thick box", 6.0f}}) {
        SCOPED_TRACE(ground.name);
        PhysicsWorld world;
        // Top face at y = 0, 40 × 40; a wall across +z.
        ASSERT_TRUE(world
                        .Create(Body(100, ShapeDesc::Box({40, ground.thickness, 40}), MotionType::Static,
                                     {0, -ground.thickness / 2, 0}))
                        .valid());
        ASSERT_TRUE(
            world.Create(Body(101, ShapeDesc::Box({20, 2, 1}), MotionType::Static, {0, 1, 5})).valid());
        const auto capsule = [&](uint32_t id, Vec3 at) {
            const PhysicsHandle h =
                world.Create(Body(id, ShapeDesc::Capsule(0.4f, 2.0f), MotionType::Dynamic, at));
            world.SetFreezeRotation(h, {true, true, true});
            return h;
        };
        const PhysicsHandle walker = capsule(1, {-5, 1, 3});   // walks into the wall at an angle
        const PhysicsHandle leaver = capsule(2, {16, 1, -10}); // walks off the +x edge
        // The ground ends at x = 20 and the capsule's side is at 20.6, so nothing is under it and
        // it must fall from the start.
        const PhysicsHandle beside = capsule(3, {21, 1, 0});   // stands just past the edge
        for (int i = 0; i < 150; ++i) {
            // The velocity is set again on each step to imitate walking against friction. The
            // vertical part is read back and kept; writing 0 there would cancel gravity, and the
            // leaver would hardly fall.
            world.SetVelocity(walker, {2, world.GetVelocity(walker).y, 2});
            world.SetVelocity(leaver, {3, world.GetVelocity(leaver).y, 0});
            world.Step();
        }
        const Vec3 w = world.GetPosition(walker);
        EXPECT_NEAR(w.y, 1.0f, 0.05f); // still standing
        EXPECT_LE(w.z, 4.11f);         // held by the wall (its face at z = 4.5, radius 0.4)
        EXPECT_GT(w.x, -2.0f);         // and slid along it (from x = -5; the wall's friction slows it)
        EXPECT_LT(world.GetPosition(leaver).y, -2.0f);
        EXPECT_LT(world.GetPosition(beside).y, -2.0f);
        // Rays meet the top within the slab only.
        const auto down = [&](float x) { return world.Raycast({x, 5, -15}, {0, -1, 0}, 20.0f); };
        ASSERT_TRUE(down(10.0f).has_value());
        EXPECT_EQ(down(10.0f)->userId, 100u);
        EXPECT_NEAR(down(10.0f)->point.y, 0.0f, 1e-3f);
        EXPECT_NEAR(down(10.0f)->normal.y, 1.0f, 1e-3f);
        EXPECT_FALSE(down(20.5f).has_value());
    }
}

// A wide flat box is created static and then made dynamic. It must fall 2.75 and come to rest with
// its centre at half its thickness, 0.25, and its bounds must still be 0.5 high, so it moves as a
// solid box and not as a plane.
TEST(PhysicsGround, SlabThatGetsABodyFallsAsABox) {
    PhysicsWorld world;
    ASSERT_TRUE(
        world.Create(Body(100, ShapeDesc::Box({40, 1, 40}), MotionType::Static, {0, -0.5f, 0})).valid());
    const PhysicsHandle slab =
        world.Create(Body(1, ShapeDesc::Box({30, 0.5f, 30}), MotionType::Static, {0, 3, 0}));
    world.SetMotionType(slab, MotionType::Dynamic);
    for (int i = 0; i < 150; ++i) {
        world.Step();
    }
    EXPECT_NEAR(world.GetPosition(slab).y, 0.25f, 0.05f); // lies on the ground
    EXPECT_NEAR(world.GetBounds(slab).Size().y, 0.5f, 0.05f);
}

} // namespace
} // namespace rs
