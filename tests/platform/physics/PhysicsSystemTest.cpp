/*
 * Drives colliders, rigid bodies and physics queries through scene data in a test engine. Recorder
 * components turn the contact calls they receive into text in one shared list; tests step the
 * physics, then read and empty that list to compare the order of calls. Between steps the tests
 * also change transforms, layers, shapes and enabled states, and check that the next step or query
 * takes them into account.
 */
#include "platform/physics/PhysicsSystem.h"

#include "TestEngine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace rs {
namespace {

// Shared by all recorders, so calls to different receivers form one sequence whose order can be
// compared. It outlives a single test, which is why the fixture's constructor empties it.
std::vector<std::string> gContacts;

// Writes "Receiver:Kind(Other)" for every contact call it receives.
class ContactRecorder : public Component {
public:
    bool disableOtherOnEnter = false;

    // The call is noted before the other collider is disabled, so the Enter is on record whatever
    // disabling sets off.
    void OnTriggerEnter(Collider& other) override {
        Note("Enter", other);
        if (disableOtherOnEnter) {
            other.SetEnabled(false);
        }
    }
    void OnTriggerStay(Collider& other) override { Note("Stay", other); }
    void OnTriggerExit(Collider& other) override { Note("Exit", other); }
    void OnCollisionEnter(const Collision& collision) override {
        Note("Collision", *collision.collider);
        // Kept by value for checks after the step; the pointers inside still refer to the live
        // collider and body, so read them while the scene exists.
        lastCollision = collision;
    }
    static void Register(TypeBuilder<ContactRecorder>& type) {
        type.Field("disableOtherOnEnter", &ContactRecorder::disableOtherOnEnter);
    }

    Collision lastCollision;

private:
    void Note(const char* kind, Collider& other) {
        gContacts.push_back(gameObject().name + ":" + kind + "(" + other.gameObject().name + ")");
    }
};

class PhysicsSystemTest : public ::testing::Test {
protected:
    PhysicsSystemTest() {
        RegisterPhysicsTypes();
        TypeRegistry::Instance().Register<ContactRecorder>("ContactRecorder");
        InstallPhysics(t.engine());
        gContacts.clear();
    }
    // Takes a comma-separated list of JSON objects and wraps it into a scene. A logged error fails
    // the test even if loading returns true. The message with front() is evaluated only when the
    // check fails, so it never runs on an empty list.
    bool Load(const std::string& objects) {
        const bool ok = t.LoadScene(R"({"objects": [)" + objects + "]}");
        EXPECT_TRUE(t.Errors().empty()) << t.Errors().front();
        return ok;
    }
    // Joins the entries with a space after each, so expected strings end in a space, and empties
    // the list: a call returns what arrived since the previous one.
    std::string Contacts() {
        std::string all;
        for (const std::string& c : gContacts) {
            all += c + " ";
        }
        gContacts.clear();
        return all;
    }

    test::TestEngine t;
};

// Centre at -0.5 with a height of 1 puts the top face at y = 0. It has no Rigidbody, so the
// collisions it causes report a null one.
constexpr const char* kFloor =
    R"({"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [40, 1, 40]},
        {"type": "ContactRecorder"}]})";

TEST_F(PhysicsSystemTest, CapsuleFallsOntoFloor) {
    ASSERT_TRUE(Load(std::string(kFloor) + R"(,
        {"name": "Capsule", "position": [0, 3, 0], "components": [
            {"type": "CapsuleCollider", "radius": 0.4, "height": 2},
            {"type": "Rigidbody", "mass": 2, "freezeRotationX": true, "freezeRotationY": true, "freezeRotationZ": true},
            {"type": "ContactRecorder"}]})"));
    // 150 steps of 0.02 s are 3 s, enough to fall and settle. The capsule's total height is 2, so
    // its centre comes to rest at y = 1.
    t.PhysicsSteps(150);
    const Transform& capsule = t.Find("Capsule")->transform();
    EXPECT_NEAR(capsule.position().y, 1.0f, 0.03f);
    EXPECT_NEAR(capsule.position().x, 0.0f, 1e-3f);
    EXPECT_EQ(Contacts(), "Floor:Collision(Capsule) Capsule:Collision(Floor) "); // lower instance id first
    const Collision& hit = t.Get<ContactRecorder>("Capsule")->lastCollision;
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f); // from the floor towards the capsule
    EXPECT_LT(hit.relativeVelocity.y, -3.0f);
    // Both receivers get the same contact from their own side: the capsule sees the normal
    // pointing up, the floor sees it pointing down.
    const Collision& seen = t.Get<ContactRecorder>("Floor")->lastCollision;
    EXPECT_EQ(seen.rigidbody, t.Get<Rigidbody>("Capsule"));
    EXPECT_NEAR(seen.normal.y, -1.0f, 1e-3f);

    // Writing the transform teleports the body.
    t.Find("Capsule")->transform().SetPosition({5, 1.0f, 0});
    t.PhysicsSteps(1);
    EXPECT_NEAR(capsule.position().x, 5.0f, 1e-4f);
    // A jump of 5 m treated as motion within one step would show up as 250 m/s.
    EXPECT_NEAR(t.Get<Rigidbody>("Capsule")->velocity().x, 0.0f, 1e-4f);
}

constexpr const char* kTarget = R"(
    {"name": "Bot", "position": [0, 1, 10], "components": [
        {"type": "CapsuleCollider", "radius": 0.4, "height": 2},
        {"type": "Rigidbody", "isKinematic": true}, {"type": "ContactRecorder"}]})";

// The flag goes into the text as a JSON literal, and the recorder's registered field picks it up
// on loading.
std::string Projectile(bool disableOther = false) {
    return std::string(R"(
    {"name": "Shot", "layer": "Projectile", "position": [0, 1, 0], "components": [
        {"type": "SphereCollider", "radius": 0.1, "isTrigger": true},
        {"type": "Rigidbody", "isKinematic": true, "useGravity": false},
        {"type": "ContactRecorder", "disableOtherOnEnter": )") +
           (disableOther ? "true" : "false") + "}]}";
}

TEST_F(PhysicsSystemTest, FastTriggerProjectileHitsCapsule) {
    ASSERT_TRUE(Load(std::string(kTarget) + "," + Projectile()));
    Rigidbody* shot = t.Get<Rigidbody>("Shot");
    std::string seen;
    for (int i = 1; i <= 12; ++i) {
        // Step 7 ends at z = 9.1 and step 8 at 10.4, while the capsule spans 9.6 to 10.4, so
        // nearly the whole body is crossed within one step.
        shot->MovePosition({0, 1, 1.3f * static_cast<float>(i)}); // 65 m/s: no step ends inside the bot
        t.PhysicsSteps(1);
        seen += Contacts();
    }
    // One Enter and one Exit, each told to both objects, with no Stay between them.
    EXPECT_EQ(seen, "Bot:Enter(Shot) Shot:Enter(Bot) Bot:Exit(Shot) Shot:Exit(Bot) ");
    EXPECT_NEAR(t.Find("Shot")->transform().position().z, 15.6f, 1e-4f);
}

TEST_F(PhysicsSystemTest, DisablingAColliderInsideATriggerSendsNoExit) {
    ASSERT_TRUE(Load(std::string(kTarget) + "," + Projectile(true)));
    t.Find("Shot")->transform().SetPosition({0, 1, 10});
    t.PhysicsSteps(1);
    // The bot is told first, so both Enter calls are noted although the shot disables the bot's
    // collider during the second.
    EXPECT_EQ(Contacts(), "Bot:Enter(Shot) Shot:Enter(Bot) ");
    auto* botCollider = t.Get<CapsuleCollider>("Bot");
    EXPECT_FALSE(botCollider->enabled());
    t.PhysicsSteps(3);
    EXPECT_EQ(Contacts(), "");
    // The last argument leaves triggers out. The shot still stands at this spot, so without it the
    // shot would be found and the result would say nothing about the bot.
    EXPECT_TRUE(Physics::OverlapSphere({0, 1, 10}, 0.5f, Physics::kAllLayers, false).empty());
    // Must come before the collider is enabled again, or the next Enter would disable it once
    // more.
    t.Get<ContactRecorder>("Shot")->disableOtherOnEnter = false;
    botCollider->SetEnabled(true);
    t.PhysicsSteps(1);
    EXPECT_EQ(Contacts(), "Bot:Enter(Shot) Shot:Enter(Bot) ");
    // Deactivating the whole object ends the pair in the same way.
    t.Find("Shot")->SetActive(false);
    t.PhysicsSteps(2);
    EXPECT_EQ(Contacts(), "");
}

TEST_F(PhysicsSystemTest, ChildColliderBelongsToTheParentsRigidbody) {
    ASSERT_TRUE(Load(std::string(kFloor) + R"(,
        {"name": "Recruit", "position": [0, 3, 0], "components": [
            {"type": "CapsuleCollider", "radius": 0.4, "height": 2},
            {"type": "Rigidbody", "freezeRotationX": true, "freezeRotationZ": true}, {"type": "ContactRecorder"}],
         "children": [{"name": "PickableCol", "position": [0, 0, 0], "components": [
            {"type": "SphereCollider", "radius": 1.5, "isTrigger": true}, {"type": "ContactRecorder"}]}]},
        {"name": "Marker", "position": [0, 0.5, 1.5], "components": [
            {"type": "BoxCollider", "size": [0.5, 0.5, 0.5]}, {"type": "ContactRecorder"}]})"));
    auto* body = t.Get<Rigidbody>("Recruit");
    auto* pickable = t.Get<SphereCollider>("Recruit/PickableCol");
    EXPECT_EQ(pickable->attachedRigidbody(), body);
    EXPECT_EQ(t.Get<CapsuleCollider>("Recruit")->attachedRigidbody(), body);
    EXPECT_EQ(t.Get<BoxCollider>("Marker")->attachedRigidbody(), nullptr);

    std::string seen;
    for (int i = 0; i < 100; ++i) {
        t.PhysicsSteps(1);
        for (const std::string& c : gContacts) {
            // Stay calls repeat while an overlap lasts and could land between the Enter calls that
            // the search below expects side by side.
            if (c.find("Stay") == std::string::npos) {
                seen += c + " ";
            }
        }
        gContacts.clear();
    }
    // The trigger child neither pushes nor touches its own body; it meets the static marker (and the
    // floor) through the parent's rigid body, and the parent's object hears about it too.
    EXPECT_NEAR(t.Find("Recruit")->transform().position().y, 1.0f, 0.03f);
    EXPECT_NEAR(t.Find("Recruit/PickableCol")->transform().position().y, 1.0f, 0.03f);
    // The trigger's own object hears first, then the object holding the rigid body, then the
    // marker, which is given the child's collider and not the parent's.
    EXPECT_NE(seen.find("PickableCol:Enter(Marker) Recruit:Enter(Marker) Marker:Enter(PickableCol)"),
              std::string::npos)
        << seen;
    EXPECT_EQ(seen.find("PickableCol:Enter(Recruit)"), std::string::npos) << seen;
    EXPECT_NEAR(pickable->bounds().Center().y, 1.0f, 0.03f);
}

TEST_F(PhysicsSystemTest, ProjectSettingsLayersAndQueries) {
    ASSERT_TRUE(Load(Projectile() + R"(,
        {"name": "Shot2", "layer": "Projectile", "position": [0.05, 1, 0], "components": [
            {"type": "SphereCollider", "radius": 0.1, "isTrigger": true},
            {"type": "Rigidbody", "isKinematic": true}, {"type": "ContactRecorder"}]},
        {"name": "Wall", "position": [0, 1, 5], "components": [{"type": "BoxCollider", "size": [4, 4, 1]}]},
        {"name": "Hidden", "layer": "Ignore Raycast", "position": [0, 1, 3], "components": [
            {"type": "BoxCollider", "size": [4, 4, 0.2]}]})"));
    // The two shots are 0.05 apart with radii of 0.1, so they overlap during both steps and only
    // the layer rule keeps them silent.
    t.PhysicsSteps(2);
    EXPECT_EQ(Contacts(), ""); // Projectile never meets Projectile in project.json

    RaycastHit hit;
    // Without a mask the ray passes through Hidden, whose layer is Ignore Raycast, and meets the
    // wall's near face at z = 4.5, which is 3.5 from the start at z = 1.
    ASSERT_TRUE(Physics::Raycast({0, 1, 1}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider, t.Get<BoxCollider>("Wall"));
    EXPECT_NEAR(hit.distance, 3.5f, 1e-4f);
    ASSERT_TRUE(Physics::Raycast(Ray{{0, 1, 1}, {0, 0, 1}}, hit, 100.0f, Physics::kAllLayers));
    EXPECT_EQ(hit.transform, &t.Find("Hidden")->transform());
    // The wall is 3.5 away and out of reach; Hidden's face is 1.9 away but skipped by the default
    // mask.
    EXPECT_FALSE(Physics::Raycast({0, 1, 1}, {0, 0, 1}, 2.0f));

    const std::vector<Collider*> near = Physics::OverlapSphere({0, 1, 0}, 6.0f);
    // Unlike the ray, the default overlap query includes Hidden and the triggers. Results follow
    // the order of the objects in the scene.
    ASSERT_EQ(near.size(), 4u);
    EXPECT_EQ(near[0], t.Get<SphereCollider>("Shot"));
    EXPECT_EQ(near[3], t.Get<BoxCollider>("Hidden"));
    // Moved transforms are seen by the next query without a step.
    t.Find("Wall")->transform().SetPosition({0, 50, 0});
    EXPECT_EQ(Physics::OverlapSphere({0, 50, 0}, 0.5f).size(), 1u);
}

// Queries skip the sync while nothing was placed; every kind of change between two queries is still
// seen: a move, a parent's move, a layer change, and a move made after a query that synced.
TEST_F(PhysicsSystemTest, QueriesSeeEveryChangeSinceTheLastQuery) {
    ASSERT_TRUE(Load(R"(
        {"name": "A", "position": [0, 1, 0], "components": [{"type": "SphereCollider", "radius": 0.5}]},
        {"name": "Holder", "position": [10, 0, 0], "children": [
            {"name": "B", "position": [0, 1, 0], "components": [{"type": "SphereCollider", "radius": 0.5}]}]})"));
    // The probe is smaller than the spheres and placed at their centres, so the count tells
    // whether a collider is at that spot.
    const auto count = [](const Vec3& at, uint32_t mask = Physics::kAllLayers) {
        return Physics::OverlapSphere(at, 0.25f, mask).size();
    };
    EXPECT_EQ(count({0, 1, 0}), 1u);
    EXPECT_EQ(count({0, 1, 0}), 1u) << "nothing moved: the same answer";
    t.Find("A")->transform().SetPosition({0, 1, 20});
    EXPECT_EQ(count({0, 1, 0}), 0u);
    EXPECT_EQ(count({0, 1, 20}), 1u);
    t.Find("Holder")->transform().SetPosition({10, 0, 30});
    EXPECT_EQ(count({10, 1, 0}), 0u) << "a parent's move carries the child's collider";
    EXPECT_EQ(count({10, 1, 30}), 1u);
    t.Find("A")->SetLayer(4);
    EXPECT_EQ(count({0, 1, 20}, 1u << 0), 0u) << "a layer change reaches the next query";
    EXPECT_EQ(count({0, 1, 20}, 1u << 4), 1u);
}

TEST_F(PhysicsSystemTest, RuntimeChangesReachTheWorld) {
    ASSERT_TRUE(Load(std::string(kFloor) + R"(,
        {"name": "Box", "position": [0, 5, 0], "scale": [2, 2, 2], "components": [
            {"type": "BoxCollider", "size": [1, 1, 1]}, {"type": "Rigidbody", "isKinematic": true}]})"));
    auto* body = t.Get<Rigidbody>("Box");
    auto* box = t.Get<BoxCollider>("Box");
    EXPECT_NEAR(box->bounds().Size().x, 2.0f, 1e-4f); // scaled
    t.PhysicsSteps(5);
    EXPECT_NEAR(t.Find("Box")->transform().position().y, 5.0f, 1e-5f);
    body->SetIsKinematic(false);
    body->SetVelocity({1, 0, 0});
    // Five steps are 0.1 s, so 1 m/s carries the box about 0.1 m along x while gravity pulls it
    // down.
    t.PhysicsSteps(5);
    EXPECT_LT(t.Find("Box")->transform().position().y, 5.0f);
    EXPECT_GT(t.Find("Box")->transform().position().x, 0.05f);
    box->SetSize({2, 1, 1});
    // The new size is still multiplied by the object's scale: 2 × 2 = 4 along x.
    EXPECT_NEAR(box->bounds().Size().x, 4.0f, 0.05f);
    // Set off 3 m to the left and within the radius of 5, so the push points along +x. The
    // velocity is read with no step between, so it must change at once.
    body->AddExplosionForce(20.0f, t.Find("Box")->transform().position() - Vec3(3, 0, 0), 5.0f);
    EXPECT_GT(body->velocity().x, 1.0f);
}

TEST_F(PhysicsSystemTest, BadColliderDataIsReportedWithTheObject) {
    struct Case {
        const char* component;
        const char* expected;
    };
    const Case cases[] = {
        {R"({"type": "BoxCollider", "size": [0, 1, 1]})", "Bad: BoxCollider.size must be positive"},
        {R"({"type": "SphereCollider", "radius": -1})", "Bad: SphereCollider.radius must be positive"},
        {R"({"type": "MeshCollider", "mesh": "Teapot"})", "\"Teapot\" is not a built-in mesh"},
        {R"({"type": "MeshCollider", "vertices": [[0, 0, 0], [1, 0, 0]], "triangles": [0, 1, 2]})",
         "Bad: collider left out"},
        {R"({"type": "BoxCollider", "material": {"friction": 1}})",
         "unknown physics material key \"friction\""},
    };
    for (const Case& c : cases) {
        // Without this, an error from an earlier case could satisfy the check for the current one.
        t.ClearLog();
        // The return value is ignored and one step runs before the log is searched, so a report
        // made while loading or while stepping both count.
        t.LoadScene(std::string(R"({"objects": [{"name": "Bad", "components": [)") + c.component + "]}]}");
        t.PhysicsSteps(1);
        EXPECT_TRUE(t.Logged(c.expected)) << c.component << "\n" << (t.Errors().empty() ? "" : t.Errors()[0]);
    }
}

TEST_F(PhysicsSystemTest, SampleSceneRunsHeadless) {
    ASSERT_TRUE(t.LoadSceneFile(std::string(RS_ASSETS_DIR) + "/scenes/samples/physics.json"));
    EXPECT_TRUE(t.Errors().empty());
    t.Frame(120); // two seconds
    EXPECT_NEAR(t.Find("Fighter")->transform().position().y, 1.0f, 0.05f);
    EXPECT_LT(t.Find("Crate")->transform().position().y, 3.0f);
}

} // namespace
} // namespace rs
