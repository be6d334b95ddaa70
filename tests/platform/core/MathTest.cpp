/*
 * Checks the math helpers against worked numbers: which way rotations turn, how Euler angles read
 * back, look rotations and angles, then interpolation and scalar clamping. Rotations are judged by
 * the axis they turn or by the angles they read back as, not by their quaternion components,
 * because q and -q are the same rotation. Vector results share one helper with a tolerance of 1e-4
 * per component. The last test allows no tolerance, since it is about the rounding of the last
 * bit.
 */
#include "platform/core/Math.h"

#include <cmath>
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
    // The two order cases tell the orders apart. Up turned by z 90 is (-1, 0, 0) and then by y 90
    // is (0, 0, 1), while y first would end at (-1, 0, 0). Forward turned by x 90 points down and
    // y leaves it there, while y first would end at (1, 0, 0).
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
    // Angles come back wrapped into one turn: -30 reads as 330 and 370 as 10.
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
    // The expected vector is normalized because a rotation keeps the length of the unit forward
    // axis, whatever the length of the direction passed in.
    ExpectNear(LookRotation({0, -1, 1}) * kForward, glm::normalize(Vec3{0, -1, 1}), "look down the slope");
    ExpectNear(EulerAngles(LookRotation({0, 0, 0})), {0, 0, 0}, "zero forward is identity");
    // Straight up is parallel to the up axis, so a cross product of the two is zero and gives no
    // right axis. Only the forward axis is checked, as the roll is left open.
    ExpectNear(LookRotation({0, 1, 0}) * kForward, {0, 1, 0}, "straight up still looks up");
    EXPECT_NEAR(Angle(Vec3{1, 0, 0}, Vec3{0, 1, 0}), 90.0f, 1e-4f);
    EXPECT_NEAR(Angle(Vec3{1, 0, 0}, Vec3{0, 0, 0}), 0.0f, 1e-4f);
    EXPECT_NEAR(SignedAngle(kForward, kRight, kUp), 90.0f, 1e-4f);
    // The sign follows the turn about the given axis, so right is +90 and left is -90, in line
    // with the y rotations above.
    EXPECT_NEAR(SignedAngle(kForward, -kRight, kUp), -90.0f, 1e-4f);
    EXPECT_NEAR(SignedAngle(Vec2{1, 0}, Vec2{0, 1}), 90.0f, 1e-4f);
    ExpectNear(EulerAngles(Slerp(kIdentity, Euler(0, 90, 0), 0.5f)), {0, 45, 0}, "slerp half way");
    // A t of 2 counts as 1 and ends at 90 instead of running on to 180.
    ExpectNear(EulerAngles(Lerp(kIdentity, Euler(0, 90, 0), 2.0f)), {0, 90, 0}, "lerp t clamped");
    // The last argument is a largest step in degrees, not a fraction: 30 of the 90 are covered.
    ExpectNear(EulerAngles(RotateTowards(kIdentity, Euler(0, 90, 0), 30.0f)), {0, 30, 0}, "rotate towards");
}

TEST(MathTest, ScalarHelpers) {
    EXPECT_EQ(Clamp01(1.5f), 1.0f);
    EXPECT_EQ(Clamp01(-0.5f), 0.0f);
    EXPECT_FLOAT_EQ(Lerp(0.0f, 10.0f, 0.25f), 2.5f);
    EXPECT_FLOAT_EQ(Lerp(0.0f, 10.0f, 3.0f), 10.0f);
    EXPECT_FLOAT_EQ(InverseLerp(10.0f, 20.0f, 15.0f), 0.5f);
    EXPECT_FLOAT_EQ(MoveTowards(0.0f, 10.0f, 3.0f), 3.0f);
    // A full step would reach 12, so the result stops at the target.
    EXPECT_FLOAT_EQ(MoveTowards(9.0f, 10.0f, 3.0f), 10.0f);
    // The shorter way round is taken: 10 - 350 is -340, and a whole turn more makes 20.
    EXPECT_FLOAT_EQ(DeltaAngle(350.0f, 10.0f), 20.0f);
    EXPECT_FLOAT_EQ(DeltaAngle(10.0f, 350.0f), -20.0f);
    ExpectNear(Normalized(Vec3{0, 0, 0}), {0, 0, 0}, "no NaN from a zero vector");
    // The length is 5, so both parts are divided by 5 to bring it down to 1.
    ExpectNear(ClampMagnitude(Vec3{3, 4, 0}, 1.0f), {0.6f, 0.8f, 0}, "clamp magnitude");
}

// The single-precision functions are the double ones rounded (FloatFunctions.cpp), whichever C
// library the build has: these arguments are ones where glibc's own float functions round the other
// way (and emscripten's differ elsewhere), so a build that falls back on its C library's own fails
// here before the two builds play different battles.
TEST(MathTest, FloatFunctionsAreTheDoubleOnesRounded) {
    struct Case {
        const char* what;
        float x;
        float y;
        // Lambdas without captures convert to these plain pointers. The parameter type picks the
        // std overload, float here and double below, and functions of one argument ignore y.
        float (*single)(float, float);
        double (*twice)(double, double);
    };
    const Case cases[] = {
        {"sin", -9.99997044f, 0.0f, [](float x, float) { return std::sin(x); },
         [](double x, double) { return std::sin(x); }},
        {"cos", -9.91261959f, 0.0f, [](float x, float) { return std::cos(x); },
         [](double x, double) { return std::cos(x); }},
        {"tan", -9.99977016f, 0.0f, [](float x, float) { return std::tan(x); },
         [](double x, double) { return std::tan(x); }},
        {"asin", -0.999919987f, 0.0f, [](float x, float) { return std::asin(x); },
         [](double x, double) { return std::asin(x); }},
        {"acos", -0.999446964f, 0.0f, [](float x, float) { return std::acos(x); },
         [](double x, double) { return std::acos(x); }},
        {"atan2", -9.99866962f, 0.300033271f, [](float y, float x) { return std::atan2(y, x); },
         [](double y, double x) { return std::atan2(y, x); }},
        {"exp", -9.99948978f, 0.0f, [](float x, float) { return std::exp(x); },
         [](double x, double) { return std::exp(x); }},
        {"pow", 0.3002415f, -9.99034023f, [](float x, float y) { return std::pow(x, y); },
         [](double x, double y) { return std::pow(x, y); }},
    };
    for (const Case& c : cases) {
        // Through volatile, so that the compiler cannot work the value out itself.
        volatile float x = c.x;
        volatile float y = c.y;
        // Exact equality is needed here, since a tolerance would hide a difference of one last
        // bit.
        EXPECT_EQ(c.single(x, y), static_cast<float>(c.twice(x, y))) << c.what;
    }
}

} // namespace
} // namespace rs::math
