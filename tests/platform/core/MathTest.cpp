#include "platform/core/Math.h"

#include <gtest/gtest.h>

namespace rs::math {
namespace {

void ExpectNear(const Vec3& actual, const Vec3& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

TEST(MathTest, RotationsTurnAxesAsTheGameWorldExpects) {
    struct Case {
        const char* what;
        Vec3 euler;
        Vec3 axis;
        Vec3 expected;
    };
    const Case cases[] = {
        {"y 90 turns forward right", {0, 90, 0}, kForward, {1, 0, 0}},
        {"y 30 turns forward to (sin, 0, cos)", {0, 30, 0}, kForward, {0.5f, 0, 0.8660254f}},
        {"x 90 tips forward down", {90, 0, 0}, kForward, {0, -1, 0}},
        {"z 90 turns right up", {0, 0, 90}, kRight, {0, 1, 0}},
        {"z before y", {0, 90, 90}, kUp, {0, 0, 1}},
        {"x before y", {90, 90, 0}, kForward, {0, -1, 0}},
        {"y -90 turns forward left", {0, -90, 0}, kForward, {-1, 0, 0}},
    };
    for (const Case& c : cases) {
        ExpectNear(Euler(c.euler) * c.axis, c.expected, c.what);
    }
}

TEST(MathTest, EulerAnglesReadBackInZeroTo360) {
    const std::pair<Vec3, Vec3> cases[] = {
        {{30, 45, 60}, {30, 45, 60}}, {{-30, 0, 0}, {330, 0, 0}},       {{0, 370, 0}, {0, 10, 0}},
        {{0, -90, 0}, {0, 270, 0}},   {{10, 200, 350}, {10, 200, 350}}, {{0, 0, 0}, {0, 0, 0}},
    };
    for (const auto& [in, out] : cases) {
        ExpectNear(EulerAngles(Euler(in)), out, "round trip");
    }
}

TEST(MathTest, LookRotationAndAngles) {
    ExpectNear(EulerAngles(LookRotation({1, 0, 0})), {0, 90, 0}, "look right");
    ExpectNear(EulerAngles(LookRotation({0, 0, -1})), {0, 180, 0}, "look back");
    ExpectNear(LookRotation({0, -1, 1}) * kForward, glm::normalize(Vec3{0, -1, 1}), "look down the slope");
    ExpectNear(EulerAngles(LookRotation({0, 0, 0})), {0, 0, 0}, "zero forward is identity");
    ExpectNear(LookRotation({0, 1, 0}) * kForward, {0, 1, 0}, "straight up still looks up");
    EXPECT_NEAR(Angle(Vec3{1, 0, 0}, Vec3{0, 1, 0}), 90.0f, 1e-4f);
    EXPECT_NEAR(Angle(Vec3{1, 0, 0}, Vec3{0, 0, 0}), 0.0f, 1e-4f);
    EXPECT_NEAR(SignedAngle(kForward, kRight, kUp), 90.0f, 1e-4f);
    EXPECT_NEAR(SignedAngle(kForward, -kRight, kUp), -90.0f, 1e-4f);
    EXPECT_NEAR(SignedAngle(Vec2{1, 0}, Vec2{0, 1}), 90.0f, 1e-4f);
    ExpectNear(EulerAngles(Slerp(kIdentity, Euler(0, 90, 0), 0.5f)), {0, 45, 0}, "slerp half way");
    ExpectNear(EulerAngles(Lerp(kIdentity, Euler(0, 90, 0), 2.0f)), {0, 90, 0}, "lerp t clamped");
    ExpectNear(EulerAngles(RotateTowards(kIdentity, Euler(0, 90, 0), 30.0f)), {0, 30, 0}, "rotate towards");
}

TEST(MathTest, ScalarHelpers) {
    EXPECT_EQ(Clamp01(1.5f), 1.0f);
    EXPECT_EQ(Clamp01(-0.5f), 0.0f);
    EXPECT_FLOAT_EQ(Lerp(0.0f, 10.0f, 0.25f), 2.5f);
    EXPECT_FLOAT_EQ(Lerp(0.0f, 10.0f, 3.0f), 10.0f);
    EXPECT_FLOAT_EQ(InverseLerp(10.0f, 20.0f, 15.0f), 0.5f);
    EXPECT_FLOAT_EQ(MoveTowards(0.0f, 10.0f, 3.0f), 3.0f);
    EXPECT_FLOAT_EQ(MoveTowards(9.0f, 10.0f, 3.0f), 10.0f);
    EXPECT_FLOAT_EQ(DeltaAngle(350.0f, 10.0f), 20.0f);
    EXPECT_FLOAT_EQ(DeltaAngle(10.0f, 350.0f), -20.0f);
    ExpectNear(Normalized(Vec3{0, 0, 0}), {0, 0, 0}, "no NaN from a zero vector");
    ExpectNear(ClampMagnitude(Vec3{3, 4, 0}, 1.0f), {0.6f, 0.8f, 0}, "clamp magnitude");
}

} // namespace
} // namespace rs::math
