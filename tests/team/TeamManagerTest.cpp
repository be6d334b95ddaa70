/*
 * Checks how the squad's roster is built from the saved grid and how it changes through death,
 * recruiting, development keys and revival. Load puts a grid into the save record, wakes the squad
 * and counts the "all died" announcements; the tests then run frames and look at members by their
 * place in the roster. Membership changes at once, while removal of objects from the world shows
 * only after later frames.
 */
#include "team/TeamManager.h"

#include "SquadWorld.h"
#include "platform/audio/AudioSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "team/PlayerController.h"
#include "team/TeamController.h"

#include <gtest/gtest.h>

namespace rs {
namespace {

using test::SquadScene;
using test::StartSquad;
using test::TestEngine;

class Roster : public ::testing::Test {
protected:
    // Returns void because the ASSERT macros leave the function they stand in. The grid is nine
    // cells, where a positive number is a unit's level; `prefabs` sets how many levels have a
    // template.
    void Load(const std::array<int32_t, 9>& grid, const std::string& objects = "",
              const std::string& roster = "", const std::string& prefabs = test::LevelPrefabs()) {
        test::RegisterSquadModules(t);
        ASSERT_TRUE(t.LoadScene(SquadScene(objects, roster, prefabs)));
        StartSquad(t, grid);
        team = TeamManager::instance();
        ASSERT_NE(team, nullptr);
        // Subscribed once the roster exists; a count rather than a flag, so that a second
        // announcement would show.
        team->OnAllMembersDied.Subscribe([this] { ++allDied; });
    }
    // The index is the place in the current roster, not a fixed identity: after the first member
    // is removed, Member(0) is the one that was Member(1).
    GameObject& Member(size_t i) const { return team->TeamMemberTransforms().at(i)->gameObject(); }
    PlayerController& Controller(size_t i) const { return *Member(i).GetComponent<PlayerController>(); }

    TestEngine t;
    TeamManager* team = nullptr;
    int allDied = 0;
};

TEST_F(Roster, BuildsOneMemberPerOccupiedCellInGridOrder) {
    // Cell 0 gives a level 2 member and cell 4 a level 1 member, in that order; the -1 in cell 6
    // yields nobody, just like a zero.
    Load({2, 0, 0, 0, 1, 0, -1, 0, 0});
    t.Frame();
    ASSERT_EQ(team->MemberCount(), 2u);
    EXPECT_NE(Member(0).name.find("Member_2"), std::string::npos);
    EXPECT_NE(Member(1).name.find("Member_1"), std::string::npos);
    for (size_t i = 0; i < 2; ++i) {
        GameObject& m = Member(i);
        PlayerController& c = Controller(i);
        EXPECT_TRUE(c.enabled());
        EXPECT_EQ(m.tag(), "Player");
        EXPECT_EQ(m.layer(), t.engine().project().LayerIndex("Team"));
        EXPECT_FALSE(m.GetComponent<Rigidbody>()->isKinematic());
        // A member built from the grid has no pick-up collider, unlike a recruit, which keeps its
        // own until it has joined.
        EXPECT_EQ(m.transform().Find("PickableCol"), nullptr);
        ASSERT_NE(c.PointToFollow(), nullptr);
        EXPECT_EQ(c.PointToFollow()->gameObject().name, "followPoint");
        EXPECT_EQ(c.PointToFollow()->parent(), &team->transform());
        EXPECT_EQ(c.GetTeamController(), TeamController::instance());
        EXPECT_EQ(c.TeamMemberMat().path, c.meshRenderer->material().path) << "member keeps its own look";
    }
    // The first member stands on the squad's own origin and the second 0.2 ahead of it, so places
    // depend on roster order and not on grid cells.
    EXPECT_EQ(Controller(0).PointToFollow()->localPosition(), Vec3(0.0f));
    EXPECT_NEAR(Controller(1).PointToFollow()->localPosition().z, 0.2f, 1e-6f);
    // Re-adding a member changes nothing.
    team->AddMember(Member(1));
    EXPECT_EQ(team->MemberCount(), 2u);
    EXPECT_EQ(team->Points().size(), 2u);
}

// A battle never starts without a squad: a grid with no unit gets the new game's unit back.
TEST_F(Roster, AnEmptyGridGetsTheNewGamesUnit) {
    Load({0, 0, 0, 0, 0, 0, 0, 0, 0});
    t.Frame();
    EXPECT_EQ(team->MemberCount(), 1u);
    EXPECT_TRUE(t.Logged("holds no unit"));
    EXPECT_FALSE(t.Logged("There is no teammates in the team!"));
    // The unit is also written back to the save record, in the middle cell, so the save and the
    // squad agree.
    EXPECT_EQ(SaveSystem::instance()->Data().gridObjs[4], 1);
}

TEST_F(Roster, BadInputIsLoggedAndStopsOnlyThatOperation) {
    // Level 3 has no template: it is brought to the highest there is, level 2.
    Load({1, 3, 1, 0, 0, 0, 0, 0, 0}, "", "", test::LevelPrefabs(2));
    t.Frame();
    EXPECT_EQ(team->MemberCount(), 3u);
    EXPECT_TRUE(t.Logged("above level 2"));
    EXPECT_FALSE(t.Logged("no template for level"));
    EXPECT_FALSE(t.Logged("There is no teammates"));
    // Removing a non-member is refused.
    GameObject& stranger = t.world().CreateObject("Stranger");
    // A refused removal must leave the count alone, announce no defeat and keep the object in the
    // world.
    team->RemoveMember(stranger);
    EXPECT_TRUE(t.Logged("not in the squad"));
    EXPECT_EQ(team->MemberCount(), 3u);
    EXPECT_EQ(allDied, 0);
    t.Frame(3);
    EXPECT_NE(t.Find("Stranger"), nullptr);
}

TEST_F(Roster, DevelopmentKeysRemoveAndAddAndTheLastRemovalIsAnnouncedOnce) {
    Load({0, 0, 0, 0, 2, 0, 0, 0, 0});
    t.Frame();
    // S appends a level 1 member, so the roster goes from level 2 alone to level 2, level 1. The
    // first K leaves level 1, the second empties it and announces the defeat, and a third finds
    // nobody and must not announce again.
    t.Key(KeyCode::S);
    t.Frame();
    ASSERT_EQ(team->MemberCount(), 2u);
    EXPECT_NE(Member(1).name.find("Member_1"), std::string::npos);
    t.Key(KeyCode::K);
    t.Frame();
    ASSERT_EQ(team->MemberCount(), 1u);
    EXPECT_NE(Member(0).name.find("Member_1"), std::string::npos) << "K removes the first member";
    EXPECT_EQ(Controller(0).PointToFollow()->localPosition(), Vec3(0.0f)) << "the formation closes up";
    EXPECT_EQ(allDied, 0);
    t.Key(KeyCode::K);
    t.Frame();
    EXPECT_EQ(team->MemberCount(), 0u);
    EXPECT_EQ(allDied, 1);
    EXPECT_TRUE(TeamController::instance()->GameOver()) << "steering listens";
    t.Key(KeyCode::K);
    t.Frame(2);
    EXPECT_EQ(allDied, 1);
    // The scene gives the squad object this tag as well, so an empty result covers it along with
    // the members.
    EXPECT_TRUE(t.world().FindGameObjectsWithTag("Player").empty());
}

TEST_F(Roster, DeadMemberLeavesAtOnceButItsBodyStaysTwoSeconds) {
    Load({0, 0, 0, 0, 1, 0, 0, 0, 0});
    t.Frame();
    GameObject* body = &Member(0);
    // The Ref compares equal to null once the object is destroyed, which a plain pointer could not
    // show.
    const Ref<GameObject> ref(body);
    // Far more damage than the member has health; the roster and the announcement are checked
    // before any frame runs, so both must happen inside this call.
    Controller(0).Damage(100000);
    EXPECT_EQ(team->MemberCount(), 0u);
    EXPECT_EQ(allDied, 1);
    t.Frame(60); // 1 s
    ASSERT_NE(ref, nullptr);
    EXPECT_FALSE(ref->transform().Find("Animator")->gameObject().activeSelf());
    EXPECT_TRUE(ref->transform().Find("DeathExplosion")->gameObject().activeSelf());
    EXPECT_FALSE(ref->GetComponent<PlayerController>()->enabled());
    // 60 + 66 frames are 2.1 s, just past the two seconds the body stays.
    t.Frame(66);
    EXPECT_EQ(ref, nullptr);
    // Continuing rebuilds the same squad where the squad stands and counts the revive.
    team->transform().SetPosition({3, 0, 7});
    // A lone member's follow point has no offset, so the rebuilt member must stand exactly at the
    // squad's new position.
    team->ReviveDefaultTeam();
    EXPECT_EQ(team->MemberCount(), 1u);
    EXPECT_EQ(Member(0).transform().position(), Vec3(3, 0, 7));
    EXPECT_EQ(SaveSystem::instance()->reviveClickCount, 1);
}

TEST_F(Roster, RecruitWaitsThenJoinsOnceWhenTwoMembersTouchIt) {
    Load({0, 0, 0, 1, 1, 0, 0, 0, 0},
         R"({"template": "templates/team/Member_3.json", "name": "Recruit", "position": [0, 0, 4]})");
    t.Frame();
    auto* recruit = t.Get<PlayerController>("Recruit");
    ASSERT_NE(recruit, nullptr);
    EXPECT_FALSE(recruit->enabled());
    EXPECT_TRUE(recruit->Rb()->isKinematic());
    // While waiting, the recruit wears the shared recruit material; joining has to bring back its
    // own, which is checked below.
    EXPECT_EQ(recruit->meshRenderer->material().path, "materials/team_recruit.json");
    const Vec3 start = recruit->transform().position();
    t.Frame(10);
    EXPECT_EQ(recruit->transform().position(), start) << "a recruit does not move";
    EXPECT_EQ(team->MemberCount(), 2u);
    // Both members reach the recruit in the same step.
    team->transform().SetPosition({0, 0, 3.0f});
    for (size_t i = 0; i < 2; ++i) {
        // Members are put straight onto their follow points instead of walking there, so both
        // touch the recruit together. Two contacts must still give one new member, 3 and not 4,
        // and one sound.
        Member(i).transform().SetPosition(Controller(i).PointToFollow()->position());
    }
    t.PhysicsSteps(2);
    EXPECT_EQ(team->MemberCount(), 3u);
    EXPECT_EQ(AudioSystem::Get().PlayingCount("sounds/recruit.wav"), 1u) << "heard once";
    EXPECT_TRUE(team->HasMember(recruit->gameObject()));
    EXPECT_TRUE(recruit->enabled());
    EXPECT_EQ(recruit->gameObject().tag(), "Player");
    EXPECT_FALSE(recruit->Rb()->isKinematic());
    EXPECT_EQ(recruit->meshRenderer->material().path, "models/fighter_3.glb#Uniform"); // its own again
    EXPECT_FALSE(recruit->transform().Find("WaitFX")->gameObject().activeSelf());
    EXPECT_TRUE(recruit->transform().Find("PickFX")->gameObject().activeSelf());
    // The other changes are visible right after the contact, but the pick-up collider is looked
    // for only after a further frame.
    t.Frame();
    EXPECT_EQ(recruit->transform().Find("PickableCol"), nullptr);
}

} // namespace
} // namespace rs
