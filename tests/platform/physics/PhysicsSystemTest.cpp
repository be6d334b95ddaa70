/*
 * Exercises collision and trigger calls, rigid bodies, spatial queries and tagged queries in a
 * test engine with physics installed. Scenes are put together from JSON snippets, and a
 * ContactRecorder on the objects turns each contact call into text in one shared list, so the
 * tests can compare both the calls and their order. A test loads a scene, steps the physics or
 * changes objects directly, and then reads the list or runs a query. Reading the list through
 * Contacts() empties it, so each check covers only what came since the last one.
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

#include <cmath>
#include <glm/geometric.hpp>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace rs {
namespace {

// Shared by all recorders, so it shows the order of calls across objects and not just within one.
std::vector<std::string> gContacts;

// Writes "Receiver:Kind(Other)" for every contact call it receives.
class ContactRecorder : public Component {
public:
    // Lets a test switch a collider off from inside a contact call, while the physics system is
    // still sending contacts.
    bool disableOtherOnEnter = false;

    void OnTriggerEnter(Collider& other) override {
        Note("Enter", other);
        if (disableOtherOnEnter) {
            other.SetEnabled(false);
        }
    }
    void OnTriggerStay(Collider& other) override { Note("Stay", other); }
    void OnTriggerExit(Collider& other) override { Note("Exit", other); }
    // Keeps a copy of the collision, so a test can look at its normal and velocity after the step
    // has ended.
    void OnCollisionEnter(const Collision& collision) override {
        Note("Collision", *collision.collider);
        lastCollision = collision;
    }
    // Makes the flag settable from scene JSON under this name, which is how Projectile() passes it
    // in.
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
    // The types have to be registered before a scene names them. gContacts is a global and
    // outlives each test, so it is emptied here.
    PhysicsSystemTest() {
        RegisterPhysicsTypes();
        TypeRegistry::Instance().Register<ContactRecorder>("ContactRecorder");
        InstallPhysics(t.engine());
        gContacts.clear();
    }
    // Takes the objects as a comma-separated list without the outer brackets. The message after
    // the check is evaluated only when the check fails, so front() is not called on an empty list.
    bool Load(const std::string& objects) {
        const bool ok = t.LoadScene(R"({"objects": [)" + objects + "]}");
        EXPECT_TRUE(t.Errors().empty()) << t.Errors().front();
        return ok;
    }
    // Joins the calls, each followed by a space, including the last, so expected strings have to
    // end in a space too.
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

// The slab is 1 m thick with its centre at y = -0.5, so things land at y = 0.
constexpr const char* kFloor =
    R"({"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [40, 1, 40]},
        {"type": "ContactRecorder"}]})";

TEST_F(PhysicsSystemTest, CapsuleFallsOntoFloor) {
    ASSERT_TRUE(Load(std::string(kFloor) + R"(,
        {"name": "Capsule", "position": [0, 3, 0], "components": [
            {"type": "CapsuleCollider", "radius": 0.4, "height": 2},
            {"type": "Rigidbody", "mass": 2, "freezeRotationX": true, "freezeRotationY": true, "freezeRotationZ": true},
            {"type": "ContactRecorder"}]})"));
    // The capsule is 2 m tall and comes to rest with its centre at y = 1, after a fall of 2 m.
    // With its rotation frozen it cannot tip over and end up lower.
    t.PhysicsSteps(150);
    const Transform& capsule = t.Find("Capsule")->transform();
    EXPECT_NEAR(capsule.position().y, 1.0f, 0.03f);
    EXPECT_NEAR(capsule.position().x, 0.0f, 1e-3f);
    EXPECT_EQ(Contacts(), "Floor:Collision(Capsule) Capsule:Collision(Floor) "); // lower instance id first
    // Each side is told about the other one: the capsule sees no rigid body because the floor has
    // none, and the floor sees the capsule's. The normal turns round in the same way, up for the
    // capsule and down for the floor.
    const Collision& hit = t.Get<ContactRecorder>("Capsule")->lastCollision;
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f); // from the floor towards the capsule
    // This is the speed of the impact, not what is left after the contact has stopped the capsule.
    EXPECT_LT(hit.relativeVelocity.y, -3.0f);
    const Collision& seen = t.Get<ContactRecorder>("Floor")->lastCollision;
    EXPECT_EQ(seen.rigidbody, t.Get<Rigidbody>("Capsule"));
    EXPECT_NEAR(seen.normal.y, -1.0f, 1e-3f);

    // Writing the transform teleports the body.
    t.Find("Capsule")->transform().SetPosition({5, 1.0f, 0});
    t.PhysicsSteps(1);
    EXPECT_NEAR(capsule.position().x, 5.0f, 1e-4f);
    // A written position must not be taken for motion: 5 m within one step would otherwise show up
    // as a huge velocity.
    EXPECT_NEAR(t.Get<Rigidbody>("Capsule")->velocity().x, 0.0f, 1e-4f);
}

// With a radius of 0.4 around z = 10, the bot covers z from 9.6 to 10.4 along the line of the
// shot.
constexpr const char* kTarget = R"(
    {"name": "Bot", "position": [0, 1, 10], "components": [
        {"type": "CapsuleCollider", "radius": 0.4, "height": 2},
        {"type": "Rigidbody", "isKinematic": true}, {"type": "ContactRecorder"}]})";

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
    // Step 7 ends at z = 9.1, short of the bot's near side, and step 8 at 10.4, level with its far
    // side, so the whole crossing falls into a single step. There must still be just one Enter and
    // one Exit on each side.
    for (int i = 1; i <= 12; ++i) {
        shot->MovePosition({0, 1, 1.3f * static_cast<float>(i)}); // 65 m/s: no step ends inside the bot
        t.PhysicsSteps(1);
        seen += Contacts();
    }
    EXPECT_EQ(seen, "Bot:Enter(Shot) Shot:Enter(Bot) Bot:Exit(Shot) Shot:Exit(Bot) ");
    EXPECT_NEAR(t.Find("Shot")->transform().position().z, 15.6f, 1e-4f);
}

TEST_F(PhysicsSystemTest, DisablingAColliderInsideATriggerSendsNoExit) {
    ASSERT_TRUE(Load(std::string(kTarget) + "," + Projectile(true)));
    t.Find("Shot")->transform().SetPosition({0, 1, 10});
    t.PhysicsSteps(1);
    // The bot hears of the contact first. The shot's own call then switches the bot's collider
    // off, and the pair ends there without Stay or Exit.
    EXPECT_EQ(Contacts(), "Bot:Enter(Shot) Shot:Enter(Bot) ");
    auto* botCollider = t.Get<CapsuleCollider>("Bot");
    EXPECT_FALSE(botCollider->enabled());
    t.PhysicsSteps(3);
    EXPECT_EQ(Contacts(), "");
    // The shot's trigger is still at this place, so the empty answer also shows that passing false
    // leaves triggers out.
    EXPECT_TRUE(Physics::OverlapSphere({0, 1, 10}, 0.5f, Physics::kAllLayers, false).empty());
    // Cleared before the collider comes back, or the next Enter would switch it off again.
    t.Get<ContactRecorder>("Shot")->disableOtherOnEnter = false;
    botCollider->SetEnabled(true);
    t.PhysicsSteps(1);
    // The dropped pair was forgotten, so the same overlap counts as a new one and begins with
    // Enter.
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
            // Stay repeats for as long as an overlap lasts, so it is left out to keep the text
            // down to beginnings and ends.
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
    // The marker's near face is at z = 1.25, within the trigger's 1.5 m but well outside the
    // capsule's 0.4 m, so only the child can touch it. The three calls must follow one another
    // directly.
    EXPECT_NE(seen.find("PickableCol:Enter(Marker) Recruit:Enter(Marker) Marker:Enter(PickableCol)"),
              std::string::npos)
        << seen;
    EXPECT_EQ(seen.find("PickableCol:Enter(Recruit)"), std::string::npos) << seen;
    // The bounds have to follow the parent's fall, although the child's own local position never
    // changes.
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
    // The two shots are 0.05 m apart with radii of 0.1, so they overlap from the start and only
    // their layer keeps them from meeting.
    t.PhysicsSteps(2);
    EXPECT_EQ(Contacts(), ""); // Projectile never meets Projectile in project.json

    RaycastHit hit;
    // Without a mask the ray passes through Hidden, whose layer is Ignore Raycast, and meets the
    // wall's near face at z = 4.5, which is 3.5 m from the start.
    ASSERT_TRUE(Physics::Raycast({0, 1, 1}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider, t.Get<BoxCollider>("Wall"));
    EXPECT_NEAR(hit.distance, 3.5f, 1e-4f);
    ASSERT_TRUE(Physics::Raycast(Ray{{0, 1, 1}, {0, 0, 1}}, hit, 100.0f, Physics::kAllLayers));
    EXPECT_EQ(hit.transform, &t.Find("Hidden")->transform());
    // Hidden is only 1.9 m away but is skipped without a mask, and the wall at 3.5 m is beyond the
    // 2 m limit.
    EXPECT_FALSE(Physics::Raycast({0, 1, 1}, {0, 0, 1}, 2.0f));

    // Unlike the ray, an overlap without a mask does include the Ignore Raycast layer, and it
    // includes triggers. The answer comes in the order the objects were loaded.
    const std::vector<Collider*> near = Physics::OverlapSphere({0, 1, 0}, 6.0f);
    ASSERT_EQ(near.size(), 4u);
    EXPECT_EQ(near[0], t.Get<SphereCollider>("Shot"));
    EXPECT_EQ(near[3], t.Get<BoxCollider>("Hidden"));
    // Moved transforms are seen by the next query without a step.
    t.Find("Wall")->transform().SetPosition({0, 50, 0});
    EXPECT_EQ(Physics::OverlapSphere({0, 50, 0}, 0.5f).size(), 1u);
}

// Queries place only the transforms moved since the last one; every kind of change between two queries is
// seen: a move, a parent's move, a layer change, a move after a query that synced, and a new parent.
TEST_F(PhysicsSystemTest, QueriesSeeEveryChangeSinceTheLastQuery) {
    // No physics step runs in this test, so each query has to pick up the changes by itself.
    ASSERT_TRUE(Load(R"(
        {"name": "A", "position": [0, 1, 0], "components": [{"type": "SphereCollider", "radius": 0.5}]},
        {"name": "Holder", "position": [10, 0, 0], "children": [
            {"name": "B", "position": [0, 1, 0], "components": [{"type": "SphereCollider", "radius": 0.5}]}]})"));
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
    // The sphere has not moved, so only the mask can decide: bit 0 no longer finds it and bit 4
    // does.
    EXPECT_EQ(count({0, 1, 20}, 1u << 0), 0u) << "a layer change reaches the next query";
    EXPECT_EQ(count({0, 1, 20}, 1u << 4), 1u);
    // A collider moved to another parent follows the new parent, not the old one.
    Transform& b = t.Find("Holder/B")->transform();
    // The change of parent keeps the place in the world: B stays at (10, 1, 30) although A is at
    // (0, 1, 20).
    b.SetParent(&t.Find("A")->transform());
    t.Find("Holder")->transform().SetPosition({-30, 0, 0});
    EXPECT_EQ(count({10, 1, 30}), 1u) << "the old parent's move leaves it";
    // A moves 60 m down z and B goes with it, from z = 30 to z = -30, which is why the query asks
    // b for its position.
    t.Find("A")->transform().SetPosition({0, 1, -40});
    EXPECT_EQ(count(b.position()), 1u) << "the new parent's move carries it";
    EXPECT_EQ(count({10, 1, 30}), 0u);
    b.SetParent(nullptr);
    t.Find("A")->transform().SetPosition({0, 1, 60});
    EXPECT_EQ(count(b.position()), 1u) << "a root of its own stays put";
}

// A query places only what moved since the last one: one move among many colliders is one collider
// looked at, and a move of a transform with no collider below it none.
TEST_F(PhysicsSystemTest, QueriesPlaceOnlyTheMovedColliders) {
    std::string objects = R"({"name": "Empty", "children": [{"name": "Leaf"}]})";
    for (int i = 0; i < 200; ++i) {
        objects += R"(, {"name": "C)" + std::to_string(i) + R"(", "position": [)" + std::to_string(i) +
                   R"(, 1, 0], "components": [{"type": "SphereCollider", "radius": 0.4}]})";
    }
    ASSERT_TRUE(Load(objects));
    PhysicsSystem& physics = *t.engine().GetSystem<PhysicsSystem>();
    // The first query also places everything that loading created, so the counter is read only
    // after it.
    Physics::OverlapSphere({0, 0, 0}, 1.0f);
    const uint64_t before = physics.SyncedColliderVisits();
    t.Find("C7")->transform().SetPosition({7, 1, 5});
    t.Find("C7")->transform().SetPosition({7, 1, 9}); // twice, placed once
    t.Find("Empty/Leaf")->transform().SetPosition({3, 3, 3});
    t.Find("Empty")->transform().SetPosition({4, 4, 4});
    ASSERT_EQ(Physics::OverlapSphere({7, 1, 9}, 0.5f).size(), 1u);
    // Only C7 counts: its two moves make one visit, and Empty and Leaf have no collider to place.
    EXPECT_EQ(physics.SyncedColliderVisits() - before, 1u);
    Physics::OverlapSphere({7, 1, 9}, 0.5f);
    EXPECT_EQ(physics.SyncedColliderVisits() - before, 1u) << "nothing moved since";
}

// The tagged query gives what OverlapSphere followed by a tag filter gives, in the same order, as
// objects are retagged, switched off, copied, moved onto another layer and removed between queries.
TEST_F(PhysicsSystemTest, TaggedQueriesAnswerAsAFilteredOverlap) {
    const char* tags[] = {"Bot", "Mark", "Player", "Untagged"};
    const char* shapes[] = {R"({"type": "SphereCollider", "radius": 0.6})",
                            R"({"type": "BoxCollider", "size": [1, 2, 3]})",
                            R"({"type": "CapsuleCollider", "radius": 0.4, "height": 2, "isTrigger": true})"};
    std::string objects;
    for (int i = 0; i < 48; ++i) {
        // Spreads the objects over whole-number places, x from -11 to 11 and z from -9 to 9. For i
        // = 5, 35 % 23 = 12 gives x = 1 and 25 % 19 = 6 gives z = -3.
        const float x = static_cast<float>((i * 7) % 23) - 11.0f;
        const float z = static_cast<float>((i * 5) % 19) - 9.0f;
        objects += std::string(i ? "," : "") + R"({"name": "O)" + std::to_string(i) + R"(", "tag": ")" +
                   tags[i % 4] + R"(", "position": [)" + std::to_string(x) + ", 1, " + std::to_string(z) +
                   R"(], "components": [)" + shapes[i % 3] + "]" +
                   // Every fifth carries a child collider of its own tag, "Untagged".
                   (i % 5 == 0 ? R"(, "children": [{"name": "Part", "position": [0, 2, 0], "components": [)" +
                                     std::string(shapes[0]) + "]}]"
                               : "") +
                   "}";
    }
    ASSERT_TRUE(Load(objects));
    std::vector<Collider*> tagged;
    // The nearest pick among the answer, as auto-aim makes it: every collider, or the "Bot" ones only.
    const Physics::Accept any = [](const Collider&, const void*) { return true; };
    // The second argument is the context pointer handed to NearestTagged. The filters here need
    // none, so nullptr is passed for it.
    const Physics::Accept bots = [](const Collider& c, const void*) {
        return c.gameObject().CompareTag("Bot");
    };
    // Plain reference for NearestTagged. It measures to the collider's transform and not to its
    // surface, and the strict comparison keeps the earlier collider when two are equally far.
    const auto nearest = [](const Vec3& centre, const std::vector<Collider*>& among, bool botsOnly) {
        Collider* best = nullptr;
        float bestDistance = 1e30f;
        for (Collider* c : among) {
            const Vec3 offset = c->transform().position() - centre;
            // Skips a collider that sits on the centre itself, within 1e-5 m, as auto-aim must not
            // pick the one who aims.
            if ((botsOnly && !c->gameObject().CompareTag("Bot")) || glm::dot(offset, offset) < 1e-10f) {
                continue;
            }
            if (glm::length(offset) < bestDistance) {
                best = c;
                bestDistance = glm::length(offset);
            }
        }
        return best;
    };
    // Compares the tagged queries with a plain filtered overlap for 9 centres, 4 radii and 2
    // masks, 72 combinations at each call. A failed ASSERT leaves only this lambda; the test goes
    // on with its next change.
    const auto check = [&](const char* when) {
        for (int cx = -12; cx <= 12; cx += 3) {
            for (const float r : {0.5f, 2.9f, 6.0f, 30.0f}) {
                for (const uint32_t mask : {Physics::kAllLayers, 1u << 0}) {
                    const Vec3 centre{static_cast<float>(cx), 1.0f, static_cast<float>(cx % 5)};
                    std::vector<Collider*> expected;
                    for (Collider* c : Physics::OverlapSphere(centre, r, mask)) {
                        if (c->gameObject().CompareTag("Bot") || c->gameObject().CompareTag("Mark")) {
                            expected.push_back(c);
                        }
                    }
                    Physics::OverlapSphereTagged(centre, r, "Bot", "Mark", tagged, mask);
                    ASSERT_EQ(tagged, expected) << when << ", centre x " << cx << ", radius " << r;
                    // Integer places: many equal distances, where the earlier collider must win.
                    EXPECT_EQ(Physics::NearestTagged(centre, r, "Bot", "Mark", any, nullptr, mask),
                              nearest(centre, expected, false))
                        << when << ", centre x " << cx << ", radius " << r;
                    EXPECT_EQ(Physics::NearestTagged(centre, r, "Bot", "Mark", bots, nullptr, mask),
                              nearest(centre, expected, true))
                        << when << ", centre x " << cx << ", radius " << r << ", bots only";
                }
            }
        }
    };
    auto* physics = PhysicsSystem::Current();
    // Read before the first tagged query, so the one build counted later is the one those queries
    // caused.
    const uint64_t builds = physics->TaggedFigures().builds;
    check("as loaded");
    // One grid for all those queries, each testing only the targets near it.
    EXPECT_EQ(physics->TaggedFigures().builds, builds + 1);
    // A copy taken before the query, so the difference below is the work of that one query. A
    // sphere of 0.5 m must look at fewer than half of the tagged bodies.
    const PhysicsSystem::TargetFigures figures = physics->TaggedFigures();
    Physics::OverlapSphereTagged({0, 1, 0}, 0.5f, "Bot", "Mark", tagged);
    EXPECT_LT(physics->TaggedFigures().tested - figures.tested,
              physics->TaggedBodies("Bot", "Mark").size() / 2);
    // Within the same step: the grid was built before these, and must follow them.
    t.Find("O3")->SetTag("Bot");    // was "Untagged"
    t.Find("O0")->SetTag("Player"); // was "Bot"
    t.Find("O4")->SetActive(false);
    t.Find("O9")->SetLayer(4);
    t.Find("O13")->transform().SetPosition({2, 1, 2});
    check("after retags, a switch-off, a layer change and a move");
    // From a cell far from every query to one by the middle, and a collider grown to reach queries
    // its cell is far from.
    t.Find("O17")->transform().SetPosition({0.5f, 1, 0.3f});
    // O12 stands at (4, 1, -6). From the centre (-3, 1, -3) it is about 7.6 m away, so a query of
    // radius 0.5 misses it at its old radius of 0.6 and finds it at 8.
    t.Get<SphereCollider>("O12")->SetRadius(8.0f);
    check("after a long move and a grown collider");
    // Moves 24 objects onto nine places in a row. O1, O19 and O37 all land on x = -3, for example,
    // so ties for the nearest are common and the order has to hold after the rebuild.
    for (int i = 1; i < 48; i += 2) { // more moves than the grid keeps loose: built again
        t.Find("O" + std::to_string(i))->transform().SetPosition({static_cast<float>(i % 9) - 4.0f, 1, -3});
    }
    check("after many moves");
    // Covers targets that come and go: the copy takes the tag "Mark" from O1, O4 returns as a
    // "Bot", and O5, tagged "Mark", has to vanish from the answers.
    GameObject* copy = t.world().Instantiate(*t.Find("O1"), Vec3{0, 1, 0}, math::kIdentity);
    ASSERT_NE(copy, nullptr);
    t.Find("O4")->SetActive(true);
    t.world().Destroy(t.Find("O5"));
    t.Frame(1);
    check("after a copy, a switch-on and a removal");
    // A bad sphere is refused by both, each saying so as the plain overlap does.
    const size_t errors = t.Errors().size();
    // tagged still holds the results of the last check, so a refused query has to empty it and not
    // leave old colliders behind.
    Physics::OverlapSphereTagged({0, 1, 0}, -1.0f, "Bot", "Mark", tagged);
    EXPECT_TRUE(tagged.empty());
    EXPECT_EQ(Physics::NearestTagged({0, 1, 0}, -1.0f, "Bot", "Mark", any, nullptr), nullptr);
    EXPECT_EQ(Physics::NearestTagged({std::nanf(""), 1, 0}, 5.0f, "Bot", "Mark", any, nullptr), nullptr);
    // Three refusals, three errors: the negative radius twice and the NaN centre once.
    EXPECT_EQ(t.Errors().size(), errors + 3);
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
    // While kinematic, the box hung still through five steps. Once released it must fall and keep
    // its given velocity, with no reload in between.
    body->SetIsKinematic(false);
    body->SetVelocity({1, 0, 0});
    t.PhysicsSteps(5);
    EXPECT_LT(t.Find("Box")->transform().position().y, 5.0f);
    EXPECT_GT(t.Find("Box")->transform().position().x, 0.05f);
    box->SetSize({2, 1, 1});
    // Size 2 times scale 2 gives 4 m. The bounds show it at once, with no physics step after
    // SetSize.
    EXPECT_NEAR(box->bounds().Size().x, 4.0f, 0.05f);
    // The blast is centred 3 m to the box's -x side, within its radius of 5, so it pushes towards
    // +x and adds to the 1 m/s the box already has.
    body->AddExplosionForce(20.0f, t.Find("Box")->transform().position() - Vec3(3, 0, 0), 5.0f);
    EXPECT_GT(body->velocity().x, 1.0f);
}

TEST_F(PhysicsSystemTest, BadColliderDataIsReportedWithTheObject) {
    struct Case {
        const char* component;
        const char* expected;
    };
    // In the row with vertices, the triangle uses index 2 while there are only two points, 0 and
    // 1, so the collider is left out.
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
        // Emptied for each row, so a message from an earlier row cannot satisfy a later one.
        t.ClearLog();
        t.LoadScene(std::string(R"({"objects": [{"name": "Bad", "components": [)") + c.component + "]}]}");
        // The report may come while loading or in the first step, so the log is checked after
        // both, and the result of LoadScene is not.
        t.PhysicsSteps(1);
        EXPECT_TRUE(t.Logged(c.expected)) << c.component << "\n" << (t.Errors().empty() ? "" : t.Errors()[0]);
    }
}

TEST_F(PhysicsSystemTest, SampleSceneRunsHeadless) {
    ASSERT_TRUE(t.LoadSceneFile(std::string(RS_ASSETS_DIR) + "/scenes/samples/physics.json"));
    EXPECT_TRUE(t.Errors().empty());
    t.Frame(120); // two seconds
    EXPECT_NEAR(t.Find("Fighter")->transform().position().y, 1.0f, 0.05f);
    // Only shows that the crate has dropped below 3 m, not where it comes to rest.
    EXPECT_LT(t.Find("Crate")->transform().position().y, 3.0f);
}

} // namespace
} // namespace rs
