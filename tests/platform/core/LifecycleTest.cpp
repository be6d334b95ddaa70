/*
 * Checks the lifetime of objects and components: the order of their callbacks, activation, delayed
 * destruction, lookups and parenting. Recorder components write each callback to the shared
 * Journal, and a test compares that list with the exact order it expects. Many tests clear the
 * Journal in between to look at one step alone. Activation calls back at once, whereas Destroy
 * waits for the end of a frame, so tests run a frame before checking its result.
 */
#include "RecordingComponent.h"
#include "TestEngine.h"
#include "platform/core/World.h"

#include <gtest/gtest.h>

namespace rs::test {
namespace {

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTestTypes();
        // The Journal is shared between tests, so entries left by an earlier one have to go.
        Journal().clear();
    }
    TestEngine t;
};

TEST_F(LifecycleTest, CallsArriveInFrameOrder) {
    ASSERT_TRUE(t.LoadScene(R"({"objects": [
        {"name": "A", "components": [{"type": "Recorder", "label": "a"}]},
        {"name": "B", "components": [{"type": "Recorder", "label": "b"}]}]})"));
    // File order: A wakes before B; nothing has started yet.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
    Journal().clear();
    t.Frame(1, 0.02f); // exactly one physics step
    EXPECT_EQ(Journal(), (std::vector<std::string>{"a.Start", "b.Start", "a.FixedUpdate", "b.FixedUpdate",
                                                   "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectsWakeOnActivationAndStartBeforeTheirFirstUpdate) {
    ASSERT_TRUE(t.LoadScene(R"({"objects": [
        {"name": "P", "active": false, "children": [{"name": "C", "components": [{"type": "Recorder", "label": "c"}]}]}]})"));
    // C is itself active, but its inactive parent keeps it out of the hierarchy, so not even Awake
    // runs.
    t.Frame(2);
    EXPECT_TRUE(Journal().empty());
    // Awake and OnEnable run inside SetActive, with no frame needed; Start waits for the next
    // frame.
    t.Find("P")->SetActive(true);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
    Journal().clear();
    t.Find("P")->SetActive(false);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"c.OnDisable"}));
    Journal().clear();
    t.Find("P")->SetActive(true);
    // Earlier frames may have left time in the accumulator. From zero, 0.01 s stays below the 0.02
    // s physics step, so no FixedUpdate appears in the list.
    t.engine().time().accumulator = 0.0;
    t.Frame(1, 0.01f); // no physics step in this frame
    // Awake is missing because it runs once per component, while OnEnable repeats with each
    // activation.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"c.OnEnable", "c.Start", "c.Update", "c.LateUpdate"}));
}

// A component waking up finds the active objects below it: the whole subtree is active in the
// hierarchy before the first Awake runs.
struct ChildFinder : Component {
    bool foundChildInAwake = false;
    void Awake() override { foundChildInAwake = GetComponentInChildren<Recorder>() != nullptr; }
};

TEST_F(LifecycleTest, AwakeSeesTheActiveChildrenBelow) {
    // The scene refers to the type by this name, so it must be registered before loading.
    TypeRegistry::Instance().Register<ChildFinder>("ChildFinder");
    ASSERT_TRUE(t.LoadScene(R"({"objects": [
        {"name": "Fighter", "components": [{"type": "ChildFinder"}],
         "children": [{"name": "Gun", "components": [{"type": "Recorder", "label": "gun"}]}]}]})"));
    EXPECT_TRUE(t.Get<ChildFinder>("Fighter")->foundChildInAwake);
    ASSERT_FALSE(Journal().empty());
    EXPECT_EQ(Journal().front(), "gun.Awake"); // the parent has no recorder: the child is first
}

TEST_F(LifecycleTest, DestructionHappensAtFrameEndAndRefsBecomeNull) {
    ASSERT_TRUE(t.LoadScene(R"({"objects": [
        {"name": "A", "components": [{"type": "Recorder", "label": "a"}],
         "children": [{"name": "Kid", "components": [{"type": "Recorder", "label": "kid"}]}]}]})"));
    GameObject* a = t.Find("A");
    Ref<GameObject> ref(a);
    Ref<Recorder> kid(t.Get<Recorder>("A/Kid"));
    // One frame first, so that Start is over and does not show up in the journal compared below.
    t.Frame();
    Journal().clear();
    t.world().Destroy(a);
    // The second call must not queue a second destruction: each OnDisable and OnDestroy is
    // expected once.
    t.world().Destroy(a); // twice is harmless
    EXPECT_TRUE(ref);     // still there until the frame ends
    t.engine().time().accumulator = 0.0;
    t.Frame(1, 0.01f);
    EXPECT_EQ(ref, nullptr);
    // Destroying A takes its child along, so a Ref to the child's component becomes null too.
    EXPECT_EQ(kid, nullptr);
    // Updates of the frame still ran, then disable before destroy, parent first.
    EXPECT_EQ(Journal(),
              (std::vector<std::string>{"a.Update", "kid.Update", "a.LateUpdate", "kid.LateUpdate",
                                        "a.OnDisable", "kid.OnDisable", "a.OnDestroy", "kid.OnDestroy"}));
}

TEST_F(LifecycleTest, DelayedDestructionWaitsForGameTime) {
    GameObject& object = t.world().CreateObject("Doomed");
    Ref<GameObject> ref(&object);
    t.world().Destroy(&object, 0.5f);
    t.Frame(29); // 0.483 s
    EXPECT_TRUE(ref);
    // 31 frames in all make about 0.517 s at 60 frames a second, just past the 0.5 s delay.
    t.Frame(2);
    EXPECT_EQ(ref, nullptr);
}

TEST_F(LifecycleTest, InstanceIdsAreStableNonZeroAndNeverReused) {
    GameObject& a = t.world().CreateObject("a");
    const int32_t id = a.GetInstanceID();
    EXPECT_NE(id, 0);
    t.world().Destroy(&a);
    t.Frame();
    GameObject& b = t.world().CreateObject("b");
    // The first object is already gone, so a greater id shows that its number was not handed out
    // again.
    EXPECT_GT(b.GetInstanceID(), id);
    // Components draw their own ids; the transform does not share that of its object.
    EXPECT_NE(b.transform().GetInstanceID(), b.GetInstanceID());
}

TEST_F(LifecycleTest, HierarchyQueries) {
    ASSERT_TRUE(t.LoadScene(R"({"objects": [
        {"name": "Root", "tag": "Player", "children": [
            {"name": "A", "children": [{"name": "Deep", "components": [{"type": "Recorder", "label": "deep"}]}]},
            {"name": "B", "components": [{"type": "Recorder", "label": "b"}]},
            {"name": "Off", "active": false, "tag": "Player", "components": [{"type": "Recorder", "label": "off"}]}]}]})"));
    GameObject* root = t.Find("Root");
    // Depth first: A's subtree comes before B.
    EXPECT_EQ(root->GetComponentInChildren<Recorder>()->label, "deep");
    // Deep and B count, but Off is inactive and is included only when true is passed.
    EXPECT_EQ(root->GetComponentsInChildren<Recorder>().size(), 2u);
    EXPECT_EQ(root->GetComponentsInChildren<Recorder>(true).size(), 3u);
    // World::Find accepts a bare name at any depth as well as a full path from a root.
    EXPECT_EQ(t.world().Find("Deep"), t.Find("Root/A/Deep"));
    EXPECT_EQ(t.world().Find("Root/A/Deep"), t.Find("Root/A/Deep"));
    EXPECT_EQ(t.world().Find("Off"), nullptr); // inactive objects are not found
    // Off carries the tag too, but being inactive it is left out, so only Root remains.
    EXPECT_EQ(t.world().FindGameObjectsWithTag("Player").size(), 1u);
    // A transform's Find takes a path relative to itself, so Root is not part of it.
    EXPECT_EQ(root->transform().Find("A/Deep"), &t.Find("Root/A/Deep")->transform());
}

// A derived type: lookups by the base find it too.
class LoudRecorder : public Recorder {};

std::vector<std::string> Names(const std::vector<GameObject*>& objects) {
    std::vector<std::string> names;
    for (const GameObject* o : objects) {
        names.push_back(o->name);
    }
    return names;
}

TEST_F(LifecycleTest, TagLookupFollowsCreationRetaggingActivationAndDestruction) {
    World& w = t.world();
    GameObject& a = w.CreateObject("a");
    GameObject& b = w.CreateObject("b");
    GameObject& c = w.CreateObject("c", &a.transform());
    a.SetTag("Player");
    c.SetTag("Player");
    b.SetTag("Player"); // tagged last, still found in creation order
    EXPECT_EQ(Names(w.FindGameObjectsWithTag("Player")), (std::vector<std::string>{"a", "b", "c"}));
    // c stays active itself, but drops out of the lookup because its parent is off. It returns
    // when a does.
    a.SetActive(false); // a and its child c
    EXPECT_EQ(Names(w.FindGameObjectsWithTag("Player")), (std::vector<std::string>{"b"}));
    a.SetActive(true);
    b.SetTag("Untagged");
    EXPECT_EQ(Names(w.FindGameObjectsWithTag("Player")), (std::vector<std::string>{"a", "c"}));
    // The copy is the newest object, so it comes last in the results.
    GameObject* copy = w.Instantiate(c); // a copy keeps the tag
    EXPECT_EQ(Names(w.FindGameObjectsWithTag("Player")), (std::vector<std::string>{"a", "c", "c"}));
    w.Destroy(&a); // with its child
    t.Frame();
    // c was destroyed as a child of a. The copy survives, which shows that it was not placed under
    // a.
    EXPECT_EQ(w.FindGameObjectsWithTag("Player"), std::vector<GameObject*>{copy});
    EXPECT_EQ(w.FindWithTag("Player"), copy);
    EXPECT_EQ(w.FindWithTag("NoSuchTag"), nullptr);
}

TEST_F(LifecycleTest, TypeLookupFindsDerivedComponentsOnActiveObjectsOnly) {
    World& w = t.world();
    GameObject& plain = w.CreateObject("plain");
    Recorder& first = plain.AddComponent<Recorder>();
    GameObject& loud = w.CreateObject("loud");
    LoudRecorder& derived = loud.AddComponent<LoudRecorder>();
    GameObject& off = w.CreateObject("off");
    off.AddComponent<Recorder>();
    off.SetActive(false);
    // Template objects are not part of the running world, so this Recorder must not turn up in the
    // searches.
    GameObject& templ = w.CreateTemplateObject("template", nullptr);
    templ.AddComponent<Recorder>();
    // Added last, to an older object: results follow the order in which components were created,
    // not that of their objects, so it comes after derived.
    Recorder& second = plain.AddComponent<Recorder>();
    EXPECT_EQ(w.FindObjectsOfType<Recorder>(), (std::vector<Recorder*>{&first, &derived, &second}));
    EXPECT_EQ(w.FindObjectsOfType<LoudRecorder>(), std::vector<LoudRecorder*>{&derived});
    EXPECT_EQ(w.FindObjectOfType<Recorder>(), &first);
    // This removes a single component and leaves plain in place with its second Recorder; the next
    // line destroys a whole object.
    w.Destroy(&first);
    w.Destroy(&loud);
    t.Frame();
    EXPECT_EQ(w.FindObjectsOfType<Recorder>(), std::vector<Recorder*>{&second});
    EXPECT_EQ(w.FindObjectOfType<LoudRecorder>(), nullptr);
    off.SetActive(true);
    // The two are second on plain and the one on off, which can be found again now that off is
    // active.
    EXPECT_EQ(w.FindObjectsOfType<Recorder>().size(), 2u);
}

TEST_F(LifecycleTest, SetParentKeepsWorldOrLocalPlacement) {
    GameObject& parent = t.world().CreateObject("parent");
    parent.transform().SetPosition({10, 0, 0});
    parent.transform().SetRotation(math::Euler(0, 90, 0));
    parent.transform().SetLocalScale(Vec3{2.0f});
    GameObject& child = t.world().CreateObject("child");
    child.transform().SetPosition({1, 2, 3});
    // With true the world position is kept: the child stays at (1, 2, 3) although the parent is
    // moved, turned and scaled, so its local placement has to be recomputed.
    child.transform().SetParent(&parent.transform(), true);
    const Vec3 p = child.transform().position();
    EXPECT_NEAR(p.x, 1, 1e-4);
    EXPECT_NEAR(p.y, 2, 1e-4);
    EXPECT_NEAR(p.z, 3, 1e-4);
    GameObject& other = t.world().CreateObject("other");
    other.transform().SetLocalPosition({1, 0, 0});
    // With false the local values are kept and the world position changes: (1, 0, 0) becomes (2,
    // 0, 0) by scale, (0, 0, -2) by rotation, and (10, 0, -2) with the parent's position.
    other.transform().SetParent(&parent.transform(), false);
    // Local (1,0,0) scaled by 2 and turned 90° about y points along -z from the parent.
    const Vec3 q = other.transform().position();
    EXPECT_NEAR(q.x, 10, 1e-4);
    EXPECT_NEAR(q.z, -2, 1e-4);
    // Three objects were made, but the two that got a parent no longer count as roots.
    EXPECT_EQ(t.world().Roots().size(), 1u);
}

TEST_F(LifecycleTest, ComponentAddedToActiveObjectWakesAtOnceAndFocusReachesIt) {
    GameObject& object = t.world().CreateObject("live");
    Recorder& r = object.AddComponent<Recorder>();
    r.label = "x";
    // Awake and OnEnable ran inside AddComponent, before the label was set, so only their number
    // is checked.
    EXPECT_EQ(Journal().size(), 2u);
    Journal().clear();
    // The focus change reaches components within this call; no frame is run before the check.
    t.engine().SetFocus(false);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"x.FocusLost"}));
}

} // namespace
} // namespace rs::test
