/*
 * Checks the spring of a single JellyVertex with plain numbers, then the Jelly component in a
 * scene. The scene tests move the object, run physics steps and compare the drawn vertex positions
 * with those of the original mesh, both in the object's own space, so a difference is pure
 * deformation. The helpers look up "Blob", so LoadJelly has to succeed before they are used.
 */
#include "props/Jelly.h"

#include "PropsFixture.h"
#include "platform/render/MeshRenderer.h"

#include <cmath>

namespace rs::test {
namespace {

class JellyTest : public PropsFixture {
protected:
    // The extra fields are pasted directly after the type, so a non-empty argument must begin with
    // a comma. The second object is given the same mesh description to show whether deforming the
    // first one affects it. Returns null when the scene does not load, which the callers check
    // before going on.
    Jelly* LoadJelly(const std::string& jellyFields,
                     const std::string& mesh = R"({"shape": "Box", "size": [1, 2, 1]})") {
        const std::string objects = R"({"name": "Blob", "components": [
            {"type": "MeshRenderer", "mesh": )" +
                                    mesh + R"(},
            {"type": "Jelly")" + jellyFields +
                                    R"(}]},
            {"name": "Twin", "position": [5, 0, 0], "components": [{"type": "MeshRenderer", "mesh": )" +
                                    mesh + "}]}";
        if (!Load(objects)) {
            return nullptr;
        }
        t.Frame();
        return t.Get<Jelly>("Blob");
    }
    // Looks the mesh up on each call, so the result follows the current state; a test that needs
    // values from before a step has to copy them.
    const std::vector<Vec3>& Drawn() { return t.Get<MeshRenderer>("Blob")->drawnMesh()->positions; }
    const std::vector<Vec3>& Original() { return t.Get<Jelly>("Blob")->OriginalMesh()->positions; }
    void MoveBlob(const Vec3& by) {
        Transform& tr = t.Find("Blob")->transform();
        tr.SetPosition(tr.position() + by);
    }
};

TEST(JellyVertexTest, ShakeFollowsTheWorkedExampleAndComesToRest) {
    JellyVertex v(3, Vec3{0.0f, -1.0f, 0.0f});
    const Vec3 target{0.0f};
    // The force is the distance to the target, 1. It is added to the speed, 0.75 scales the sum,
    // and the position moves by the result: -1 + 0.75 = -0.25. In the second call the force is
    // 0.25, the speed (0.75 + 0.25) * 0.75 = 0.75 again, and the position passes the target to
    // 0.5.
    v.Shake(target, 1.0f, 1.0f, 0.75f);
    EXPECT_FLOAT_EQ(v.Force.y, 1.0f);
    EXPECT_FLOAT_EQ(v.velocity.y, 0.75f);
    EXPECT_FLOAT_EQ(v.Position.y, -0.25f);
    v.Shake(target, 1.0f, 1.0f, 0.75f);
    EXPECT_FLOAT_EQ(v.Force.y, 0.25f);
    EXPECT_FLOAT_EQ(v.velocity.y, 0.75f);
    EXPECT_FLOAT_EQ(v.Position.y, 0.5f);
    for (int i = 0; i < 200; ++i) {
        v.Shake(target, 1.0f, 1.0f, 0.75f);
    }
    EXPECT_EQ(v.Position, target); // snapped exactly
    EXPECT_EQ(v.ID, 3);
}

TEST_F(JellyTest, StillObjectStaysUndeformedAndDrawsAPrivateCopy) {
    Jelly* jelly = LoadJelly("");
    ASSERT_NE(jelly, nullptr);
    t.PhysicsSteps(20);
    ASSERT_EQ(jelly->jv().size(), Original().size());
    EXPECT_EQ(Drawn(), Original());
    EXPECT_TRUE(t.Get<MeshRenderer>("Blob")->HasPrivateMesh());
    EXPECT_FALSE(t.Get<MeshRenderer>("Twin")->HasPrivateMesh());
    // Compares pointers, not contents: the twin still draws the very mesh that the jelly keeps as
    // its original, so writing the deformation into that mesh would bend both objects.
    EXPECT_EQ(t.Get<MeshRenderer>("Twin")->sharedMesh().get(), jelly->OriginalMesh());
}

TEST_F(JellyTest, SidewaysMoveMakesTheTopLagAndOvershootWhileTheBottomFollows) {
    Jelly* jelly = LoadJelly("");
    ASSERT_NE(jelly, nullptr);
    const std::vector<Vec3> original = Original();
    // Top vertices (local y = 1) sit on the top of the bounds (full weight), bottom ones on the
    // bottom (weight 0).
    auto topOffset = [&](float (*pick)(float, float)) {
        // Starting from 0, min gives the furthest lag as a negative number and max the furthest
        // overshoot. If the vertices never go to that side, the result stays 0 and the check
        // fails.
        float seen = 0.0f;
        for (size_t k = 0; k < original.size(); ++k) {
            if (original[k].y > 0.99f) {
                seen = pick(seen, Drawn()[k].x - original[k].x);
            }
        }
        return seen;
    };
    auto bottomFollows = [&] {
        for (size_t k = 0; k < original.size(); ++k) {
            if (original[k].y < -0.99f && Drawn()[k] != original[k]) {
                return false;
            }
        }
        return true;
    };
    // The positions are local, so vertices that stay behind while the object moves to +x appear
    // shifted towards -x. The first check asks for a lag of more than 0.04, a fifth of the move.
    MoveBlob(Vec3{0.2f, 0.0f, 0.0f});
    t.PhysicsSteps(1);
    EXPECT_LT(topOffset([](float a, float b) { return std::min(a, b); }), -0.04f); // lags behind
    EXPECT_TRUE(bottomFollows());

    float overshoot = 0.0f;
    for (int i = 0; i < 10; ++i) {
        t.PhysicsSteps(1);
        overshoot = std::max(overshoot, topOffset([](float a, float b) { return std::max(a, b); }));
        EXPECT_TRUE(bottomFollows());
    }
    EXPECT_GT(overshoot, 0.01f); // swings past its rest place
    t.PhysicsSteps(200);
    for (size_t k = 0; k < original.size(); ++k) {
        EXPECT_NEAR(glm::length(Drawn()[k] - original[k]), 0.0f, 1e-3f);
    }
    EXPECT_TRUE(t.Errors().empty());
}

TEST_F(JellyTest, ZeroIntensityAlwaysDrawsTheOriginal) {
    Jelly* jelly = LoadJelly(R"(, "Intencity": 0)");
    ASSERT_NE(jelly, nullptr);
    // The object moves before each step, so the vertices are not simply at rest; the intensity of
    // 0 alone must keep the drawn mesh equal to the original.
    for (int i = 0; i < 10; ++i) {
        MoveBlob(Vec3{0.3f, 0.1f, -0.2f});
        t.PhysicsSteps(1);
        EXPECT_EQ(Drawn(), Original());
    }
}

TEST_F(JellyTest, FlatMeshIsDrawnUndeformedWithAWarning) {
    // The weight of a vertex depends on its height within the bounds, and here that height is 0.
    // Dividing by it would give values that are not finite, which the checks below would catch.
    Jelly* jelly = LoadJelly("", R"({"shape": "Plane", "size": [2, 0, 2]})");
    ASSERT_NE(jelly, nullptr);
    for (int i = 0; i < 10; ++i) {
        MoveBlob(Vec3{0.3f, 0.0f, 0.0f});
        t.PhysicsSteps(1);
    }
    EXPECT_EQ(Drawn(), Original());
    for (const Vec3& p : Drawn()) {
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    }
    EXPECT_TRUE(t.Logged("no height"));
}

TEST_F(JellyTest, WithoutAMeshTheComponentSwitchesItselfOff) {
    ASSERT_TRUE(Load(R"({"name": "Blob", "components": [{"type": "Jelly"}]})"));
    t.Frame();
    t.PhysicsSteps(2);
    EXPECT_FALSE(t.Get<Jelly>("Blob")->enabled());
    // One error after a frame and two physics steps: the component reports the missing mesh once
    // and, being switched off, does not repeat it.
    ASSERT_EQ(t.Errors().size(), 1u);
    EXPECT_NE(t.Errors().front().find("Blob"), std::string::npos);
}

} // namespace
} // namespace rs::test
