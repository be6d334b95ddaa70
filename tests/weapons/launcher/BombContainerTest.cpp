/*
 * Drives a bomb magazine through its whole life: bombs are picked up, stacked beside the carrier
 * and released in timed volleys. LoadCarrier builds the scene, runs one frame and fills bombs_,
 * whose indices the tests then use to call PickUp and to read back position and parent. Throw
 * releases the first volley itself; the later ones need further frames.
 */
#include "weapons/launcher/BombContainer.h"

#include "LauncherFixture.h"

#include <vector>

namespace rs::test {
namespace {

class BombContainerTest : public LauncherFixture {
protected:
    // A carrier turned 90° about y (its right axis is world −z) holding a magazine, and `bombs`
    // bombs lying far away.
    BombContainer& LoadCarrier(int bombs, int perVolley = 4) {
        // The side offset of 1 and the bomb size of 0.5 give the slot positions the tests expect:
        // 1 and 1 + 0.5 = 1.5 to each side, with layers 0.5 apart.
        std::string objects =
            R"({"name": "Carrier", "position": [1, 2, 3], "rotation": [0, 90, 0], "components": [
            {"type": "BombContainer", "rocketAndPlayerOffset": 1, "rocketDiametrSize": 0.5,
             "maxRocketsToThrowSimultaniusly": )" +
            std::to_string(perVolley) + R"(,
             "directionThrowPoint": {"object": "Carrier/Aim"}}],
          "children": [{"name": "Aim"}]})";
        for (int i = 0; i < bombs; ++i) {
            objects += "," + BombAt("B" + std::to_string(i), "[" + std::to_string(40 + 2 * i) + ", 0, 40]");
        }
        // ASSERT_TRUE returns without a value, which a method returning a reference cannot do, so
        // a failed load is recorded with EXPECT_TRUE.
        EXPECT_TRUE(Load(objects));
        t.Frame();
        // Refilled from empty after each load, so that index i stays the bomb named B plus i.
        bombs_.clear();
        for (int i = 0; i < bombs; ++i) {
            bombs_.emplace_back(t.Get<Bomb>("B" + std::to_string(i)));
        }
        return *t.Get<BombContainer>("Carrier");
    }
    // By index, wherever the bomb is now (null once removed).
    Bomb* Held(int i) { return bombs_[static_cast<size_t>(i)].Get(); }
    std::vector<Ref<Bomb>> bombs_;
    // Bombs still children of the carrier.
    int StillHeld(int count) {
        int held = 0;
        for (int i = 0; i < count; ++i) {
            Bomb* b = Held(i);
            // Parentage decides, so a bomb that was thrown and one that was removed both count as
            // not held.
            held += (b && b->transform().parent() == &t.Find("Carrier")->transform()) ? 1 : 0;
        }
        return held;
    }
};

TEST_F(BombContainerTest, CreationNumbersContainersAndAimsTheThrowPoint) {
    // The counter is static and outlives a test; starting it at 0 makes the first number
    // predictable.
    BombContainer::id = 0;
    BombContainer& c = LoadCarrier(0);
    EXPECT_EQ(c.containerId, 0);
    EXPECT_EQ(BombContainer::id, 1);
    EXPECT_TRUE(t.Logged("номер контейнера: 0"));
    // At 30° the aim point lies at y = sin 30° = 0.5 and z = cos 30° = 0.866 in the carrier's own
    // axes.
    c.ChangeThrowAngle(30.0f);
    const Vec3 aim = t.Find("Carrier/Aim")->transform().localPosition();
    EXPECT_NEAR(aim.y, 0.5f, 1e-5f);
    EXPECT_NEAR(aim.z, 0.8660254f, 1e-5f);
    t.world().Destroy(t.Find("Carrier"));
    t.Frame();
    EXPECT_EQ(BombContainer::id, 0);
}

TEST_F(BombContainerTest, HeldBombsFillRightLeftOuterRightOuterLeftThenTheNextLayer) {
    BombContainer& c = LoadCarrier(6);
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(c.PickUp(Held(i)));
    }
    EXPECT_TRUE(c.HasBombs());
    const Vec3 origin{1.0f, 2.0f, 3.0f};
    // The quarter turn puts the first slot at (1, 2, 2) and the second at (1, 2, 4).
    const Vec3 right{0.0f, 0.0f, -1.0f};
    const Vec3 expected[] = {origin + right * 1.0f,
                             origin - right * 1.0f,
                             origin + right * 1.5f,
                             origin - right * 1.5f,
                             origin + Vec3{0, 0.5f, 0} + right * 1.0f,
                             origin + Vec3{0, 0.5f, 0} - right * 1.0f};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const Vec3 p = Held(i)->transform().position();
        EXPECT_NEAR(glm::length(p - expected[i]), 0.0f, 1e-4f);
        EXPECT_TRUE(Held(i)->held());
        const Vec3 local = Held(i)->transform().localEulerAngles();
        EXPECT_NEAR(local.x, 90.0f, 1e-3f);
    }
    // Held bombs stay in place and do not time out.
    t.Frame(150);
    // 150 frames are 2.5 s, longer than a flying bomb lasts in the bomb tests.
    for (int i = 0; i < 6; ++i) {
        ASSERT_NE(Held(i), nullptr);
        EXPECT_NEAR(glm::length(Held(i)->transform().position() - expected[i]), 0.0f, 1e-4f);
    }
}

TEST_F(BombContainerTest, FullMagazineRefusesWithALogLine) {
    BombContainer& c = LoadCarrier(3);
    // Lowered so that the third bomb is already one too many.
    c.CONTAINER_CAPACITY = 2;
    EXPECT_TRUE(c.PickUp(Held(0)));
    EXPECT_TRUE(c.PickUp(Held(1)));
    EXPECT_FALSE(c.PickUp(Held(2)));
    EXPECT_FALSE(c.PickUp(nullptr));
    EXPECT_TRUE(t.Logged("2 limit: 2"));
    EXPECT_FALSE(Held(2)->held());
}

TEST_F(BombContainerTest, VolleysOfFourFourAndTwoEveryThreeTenthsOfASecond) {
    BombContainer& c = LoadCarrier(10);
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(c.PickUp(Held(i)));
    }
    // Bomb 9 sits in the third layer (9 / 4 = 2), so it sinks by 0.5 when the four bombs of the
    // lowest layer leave.
    const float y9 = Held(9)->transform().localPosition().y;
    c.Throw(Vec3{0.0f});
    EXPECT_TRUE(c.isThrowing());
    EXPECT_EQ(StillHeld(10), 6); // the first volley leaves at once
    EXPECT_FALSE(Held(0)->held());
    EXPECT_NEAR(Held(9)->transform().localPosition().y, y9 - 0.5f, 1e-5f);
    c.Throw(Vec3{0.0f}); // ignored while throwing

    std::vector<int> volleyFrames;
    int held = 6;
    // The limit of 60 frames stops the loop if the throw never ends.
    for (int frame = 1; frame <= 60 && c.isThrowing(); ++frame) {
        t.Frame();
        const int now = StillHeld(10);
        if (now != held) {
            volleyFrames.push_back(frame);
            // The count goes from 6 to 2 and then to 0, so the last volley is whatever remains.
            EXPECT_EQ(held - now, held == 6 ? 4 : 2);
            held = now;
        }
    }
    ASSERT_EQ(volleyFrames.size(), 2u);
    // 18 frames of 1/60 s gather 0.3 s (give or take rounding).
    EXPECT_NEAR(volleyFrames[0], 18, 1);
    EXPECT_NEAR(volleyFrames[1] - volleyFrames[0], 19, 1);
    EXPECT_FALSE(c.isThrowing());
    EXPECT_FALSE(c.HasBombs());
}

TEST_F(BombContainerTest, ThrowEndsWhenAHeldBombWasRemoved) {
    BombContainer& c = LoadCarrier(6);
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(c.PickUp(Held(i)));
    }
    // Bomb 4 belongs to the second volley (4 and 5), so the gap is met in mid-throw, after a
    // complete first volley.
    t.world().Destroy(&Held(4)->gameObject());
    t.Frame();
    c.Throw(Vec3{0.0f});
    t.Frame(60);
    EXPECT_FALSE(c.isThrowing());
    EXPECT_FALSE(c.HasBombs());
    EXPECT_EQ(StillHeld(6), 0);
}

TEST_F(BombContainerTest, ThrowWithoutVolleySizeEndsAndKeepsTheBombs) {
    // A volley of 0 bombs never lowers the count, so the throw has to end by other means: one
    // error, and both bombs stay.
    BombContainer& c = LoadCarrier(2, 0);
    ASSERT_TRUE(c.PickUp(Held(0)));
    ASSERT_TRUE(c.PickUp(Held(1)));
    c.Throw(Vec3{0.0f});
    t.Frame();
    EXPECT_FALSE(c.isThrowing());
    EXPECT_TRUE(c.HasBombs());
    EXPECT_EQ(t.Errors().size(), 1u);
}

} // namespace
} // namespace rs::test
