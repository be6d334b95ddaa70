/*
 * Puts fighters into the trigger volumes of lava, spikes, a jump pad and a fall zone and checks
 * whom each one affects and how strongly. Scenes are JSON fragments joined by commas, and a frame
 * after Load lets the components start. Fighters mostly begin well away from the volume; a test
 * then moves them in and runs physics steps, which deliver the trigger calls. Two of the lava
 * tests call OnTriggerStay themselves instead, because their results depend on the exact number
 * and order of calls.
 */
#include "PropsFixture.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "props/DeathZone.h"
#include "props/TramplineScript.h"
#include "props/lavaScript.h"
#include "props/spikeScript.h"

namespace rs::test {
namespace {

class HazardsTest : public PropsFixture {};

constexpr const char* kLava = R"({"name": "Lava", "components": [
    {"type": "BoxCollider", "size": [6, 1, 6], "isTrigger": true},
    {"type": "lavaScript"}]})";

TEST_F(HazardsTest, LavaIntervalIsSharedByEveryColliderInside) {
    // Stay calls driven by hand, so the order of colliders is the test's.
    ASSERT_TRUE(Load(std::string(kLava) + "," + Fighter("Member", "Player", "[20, 0, 0]") +
                     R"(, {"name": "Crate", "position": [30, 0, 0], "components": [
                         {"type": "Rigidbody", "useGravity": false}, {"type": "BoxCollider"}]})"));
    t.Frame();
    // The fighter and the crate stand 20 and 30 units away from a lava box 6 units wide, so
    // physics adds no calls to those made by hand.
    auto* lava = t.Get<lavaScript>("Lava");
    Collider& member = *t.Get<Collider>("Member");
    Collider& crate = *t.Get<Collider>("Crate");

    lava->OnTriggerStay(member); // the timer starts equal to the interval, not above it
    EXPECT_EQ(Health("Member"), 100);
    lava->OnTriggerStay(member);
    EXPECT_EQ(Health("Member"), 90);
    EXPECT_EQ(lava->victim(), t.Get<BaseCharacter>("Member"));
    EXPECT_EQ(lava->timer(), 0.0f);

    // Both inside: every call advances the one timer, and each attempt goes to whichever collider
    // calls first once the interval is over; an attempt on the crate passes without damage.
    int attempts = 0;
    int memberHits = 0;
    for (int pair = 0; pair < 200; ++pair) {
        for (Collider* c : {&member, &crate}) {
            const int before = Health("Member");
            lava->OnTriggerStay(*c);
            // An attempt sets the timer back to zero even when it falls on the crate, so zero
            // right after a call means that this call was the attempt.
            if (lava->timer() == 0.0f) {
                ++attempts;
                memberHits += Health("Member") < before ? 1 : 0;
                EXPECT_EQ(lava->victim(), c == &member ? t.Get<BaseCharacter>("Member") : nullptr);
            }
        }
    }
    // 400 calls of 0.02 s: one attempt per 51 or 52 calls, as for a single collider.
    EXPECT_GE(attempts, 7);
    // 400 / 52 is 7.7 and 400 / 51 is 7.8, so seven full intervals fit, and the bound of 8 allows
    // for the start. With a timer per collider, each would get 200 calls and 3 attempts, 6 in all,
    // which the lower bound rules out.
    EXPECT_LE(attempts, 8);
    // At least one attempt has to fall on the crate. An interval of 51 calls is an odd number, so
    // it hands the next attempt to the other collider of the pair.
    EXPECT_LT(memberHits, attempts);
    EXPECT_EQ(Health("Member"), 90 - 10 * memberHits);
}

TEST_F(HazardsTest, LavaDamageIsTruncated) {
    // 2.9 has to give 2, where rounding would give 3, and 0.99 gives no damage at all.
    const std::pair<float, int> cases[] = {{2.9f, 2}, {10.0f, 10}, {0.99f, 0}};
    for (const auto& [damage, dealt] : cases) {
        SCOPED_TRACE(damage);
        ASSERT_TRUE(Load(std::string(kLava) + "," + Fighter("Member", "Player", "[20, 0, 0]")));
        t.Frame();
        auto* lava = t.Get<lavaScript>("Lava");
        lava->damage = damage;
        lava->OnTriggerStay(*t.Get<Collider>("Member"));
        // Two calls make one hit: the first finds the timer equal to the interval and merely
        // advances it, the second finds it above.
        lava->OnTriggerStay(*t.Get<Collider>("Member"));
        EXPECT_EQ(Health("Member"), 100 - dealt);
    }
}

TEST_F(HazardsTest, MemberStandingInLavaTakesTenAboutOncePerSecond) {
    ASSERT_TRUE(Load(std::string(kLava) + "," + Fighter("Member", "Player", "[0, -0.5, 0]")));
    // The timer starts full, so the first hit comes almost at once and the others a little over a
    // second apart. Hits near 0, 1 and 2 s leave 90 after one second and 70 after three.
    t.Frame(60); // 1 s
    const int afterOneSecond = Health("Member");
    t.Frame(120); // 3 s in all
    EXPECT_EQ(afterOneSecond, 90);
    EXPECT_EQ(Health("Member"), 70);
}

TEST_F(HazardsTest, SpikesHurtOnEveryEntryOfFightersOnly) {
    ASSERT_TRUE(Load(R"({"name": "Spikes", "components": [
                         {"type": "BoxCollider", "size": [2, 2, 2], "isTrigger": true},
                         {"type": "spikeScript", "Damage": 15}]},)" +
                     Fighter("Member", "Player", "[10, 0, 0]") + "," + Fighter("Bot", "Bot", "[20, 0, 0]") +
                     "," + Fighter("Neutral", "Untagged", "[30, 0, 0]")));
    t.Frame();
    for (const char* name : {"Member", "Bot", "Neutral"}) {
        GameObject* fighter = t.Find(name);
        const Vec3 outside = fighter->transform().position();
        // Two entries at 15 damage leave 70. The steps inside show that staying does not hurt
        // again, and the steps outside are needed for physics to notice the exit, without which
        // the second move would not count as a new entry.
        for (int entry = 0; entry < 2; ++entry) {
            fighter->transform().SetPosition(Vec3{0.0f, -1.0f, 0.0f});
            t.PhysicsSteps(3);
            fighter->transform().SetPosition(outside);
            t.PhysicsSteps(3);
        }
    }
    EXPECT_EQ(Health("Member"), 70);
    EXPECT_EQ(Health("Bot"), 70);
    EXPECT_EQ(Health("Neutral"), 100);
}

TEST_F(HazardsTest, JumpPadLaunchesSquadMembersOnly) {
    ASSERT_TRUE(Load(R"({"name": "Pad", "components": [
                         {"type": "BoxCollider", "size": [2, 1, 2], "isTrigger": true},
                         {"type": "TramplineScript", "impusleForce": 12}],
                       "children": [{"name": "SoftBodySlam", "components": [
                         {"type": "ParticleSystem", "playOnAwake": false, "looping": false, "duration": 0.5,
                          "rateOverTime": 0, "bursts": [{"time": 0, "count": 5}]}]}]},)" +
                     Fighter("Member", "Player", "[10, 0, 0]") + "," + Fighter("Bot", "Bot", "[20, 0, 0]")));
    t.Frame();
    EXPECT_TRUE(t.Errors().empty());
    auto* blow = t.Get<TramplineScript>("Pad")->blow();
    ASSERT_NE(blow, nullptr);

    // The bot goes first, while the effect has not yet played; after the member's launch a playing
    // effect would say nothing about the bot.
    t.Find("Bot")->transform().SetPosition(Vec3{0.0f, -1.0f, 0.0f});
    t.PhysicsSteps(2);
    EXPECT_NEAR(t.Get<Rigidbody>("Bot")->velocity().y, 0.0f, 1e-4f);
    EXPECT_FALSE(blow->isPlaying());

    t.Find("Member")->transform().SetPosition(Vec3{0.0f, -1.0f, 0.0f});
    // A single step, so that the speed is read right after the launch.
    t.PhysicsSteps(1);
    EXPECT_NEAR(t.Get<Rigidbody>("Member")->velocity().y, 12.0f, 0.5f);
    EXPECT_TRUE(blow->isPlaying());
}

TEST_F(HazardsTest, JumpPadWithoutEffectStillLaunches) {
    ASSERT_TRUE(Load(R"({"name": "Pad", "components": [
                         {"type": "BoxCollider", "size": [2, 1, 2], "isTrigger": true},
                         {"type": "TramplineScript", "impusleForce": 12}]},)" +
                     Fighter("Member", "Player", "[10, 0, 0]")));
    t.Frame();
    // The log names the child object that the pad looked for, and the launch must not depend on
    // having found it.
    EXPECT_TRUE(t.Logged("SoftBodySlam"));
    t.Find("Member")->transform().SetPosition(Vec3{0.0f, -1.0f, 0.0f});
    t.PhysicsSteps(1);
    EXPECT_NEAR(t.Get<Rigidbody>("Member")->velocity().y, 12.0f, 0.5f);
}

TEST_F(HazardsTest, FallZonePutsSquadMembersBackAndIgnoresBots) {
    ASSERT_TRUE(Load(R"({"name": "Pit", "position": [0, -20, 0], "components": [
                         {"type": "BoxCollider", "size": [50, 2, 50], "isTrigger": true},
                         {"type": "DeathZone", "respawnPoint": [3, 1, 4]}]},)" +
                     Fighter("Member", "Player", "[10, 0, 0]") + "," + Fighter("Bot", "Bot", "[20, 0, 0]")));
    t.Frame();
    t.Get<Rigidbody>("Member")->SetVelocity(Vec3{0.0f, -5.0f, 0.0f});
    t.Find("Member")->transform().SetPosition(Vec3{5.0f, -20.0f, 0.0f});
    // The bot is inside the 50 unit wide volume too, so a respawn would show as x = 3 instead of
    // -5.
    t.Find("Bot")->transform().SetPosition(Vec3{-5.0f, -20.0f, 0.0f});
    t.PhysicsSteps(1);
    const Vec3 member = t.Find("Member")->transform().position();
    // Height is left unchecked, because the member keeps its downward speed and may already have
    // moved from the respawn height.
    EXPECT_NEAR(member.x, 3.0f, 1e-3f);
    EXPECT_NEAR(member.z, 4.0f, 1e-3f);
    EXPECT_NEAR(t.Get<Rigidbody>("Member")->velocity().y, -5.0f, 1e-3f); // velocity kept
    EXPECT_NEAR(t.Find("Bot")->transform().position().x, -5.0f, 1e-3f);
}

} // namespace
} // namespace rs::test
