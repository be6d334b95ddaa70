/*
 * Provides the scalar, vector and quaternion helpers behind the game's angle and axis conventions.
 * Public angles are in degrees and are converted to radians only around the trigonometric calls.
 * Degenerate input such as zero vectors is caught before a division and gives a fixed result,
 * mostly zero, the identity or the input itself. Rotations are built from AngleAxis or from an
 * orthonormal basis, and the interpolating functions normalise their result so that rounding
 * doesn't build up. The functions keep no state.
 */
#include "platform/core/Math.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

namespace rs::math {

float Clamp01(float value) {
    return std::clamp(value, 0.0f, 1.0f);
}
float Clamp(float value, float min, float max) {
    return value < min ? min : (value > max ? max : value);
}
float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}

// Also works for a falling range: a = 10, b = 0, value = 2.5 gives -7.5 / -10 = 0.75. Equal ends
// would divide by zero, so they give 0.
float InverseLerp(float a, float b, float value) {
    if (a == b) {
        return 0.0f;
    }
    return Clamp01((value - a) / (b - a));
}

float MoveTowards(float current, float target, float maxDelta) {
    // Snapping within one step prevents overshoot: from 9 towards 10 with a step of 3 gives 10,
    // not 12.
    if (std::fabs(target - current) <= maxDelta) {
        return target;
    }
    return current + (target > current ? maxDelta : -maxDelta);
}

float Repeat(float t, float length) {
    // floor rounds down for negative t too: -30 with length 360 gives -30 + 360 = 330. The clamp
    // catches rounding that lands just outside the range.
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float DeltaAngle(float current, float target) {
    // From 350 to 10 the difference -340 wraps to 20; from 10 to 350 it is 340, which becomes -20
    // below.
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) {
        delta -= 360.0f;
    }
    return delta;
}

Vec3 Lerp(const Vec3& a, const Vec3& b, float t) {
    return a + (b - a) * Clamp01(t);
}

Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDistance) {
    const Vec3 delta = target - current;
    const float distance = glm::length(delta);
    if (distance <= maxDistance || distance < kEpsilon) {
        return target;
    }
    return current + delta / distance * maxDistance;
}

Vec3 ClampMagnitude(const Vec3& v, float maxLength) {
    const float length = glm::length(v);
    if (length > maxLength && length > 0.0f) {
        return v * (maxLength / length);
    }
    return v;
}

Vec3 Normalized(const Vec3& v) {
    const float length = glm::length(v);
    // Written as a negated comparison so that a NaN length also gives zero.
    if (!(length > 1e-5f)) {
        return Vec3{0.0f};
    }
    return v / length;
}

Vec3 ProjectOnPlane(const Vec3& v, const Vec3& planeNormal) {
    const float sqr = glm::dot(planeNormal, planeNormal);
    if (sqr < kEpsilon) {
        return v;
    }
    // Dividing by the squared length lets the normal have a length other than 1: v = (1, 2, 0)
    // with normal (0, 2, 0) gives (1, 0, 0).
    return v - planeNormal * (glm::dot(v, planeNormal) / sqr);
}

float Angle(const Vec3& from, const Vec3& to) {
    const float denominator = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
    if (denominator < 1e-15f) {
        return 0.0f;
    }
    // Rounding can push the cosine of parallel vectors just past 1, where acos would return NaN.
    const float cosine = std::clamp(glm::dot(from, to) / denominator, -1.0f, 1.0f);
    return std::acos(cosine) * kRad2Deg;
}

float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axis) {
    const float unsignedAngle = Angle(from, to);
    // In a left-handed world, cross(from, to) points along +axis for a clockwise turn seen from +axis,
    // which is the positive direction of a rotation about that axis.
    const float sign = glm::dot(axis, glm::cross(from, to)) < 0.0f ? -1.0f : 1.0f;
    return unsignedAngle * sign;
}

float Angle(const Vec2& from, const Vec2& to) {
    return Angle(Vec3{from, 0.0f}, Vec3{to, 0.0f});
}

float SignedAngle(const Vec2& from, const Vec2& to) {
    const float unsignedAngle = Angle(from, to);
    // The sign of the 2D cross product: (1, 0) to (0, 1) gives 1, so +90. Opposite vectors give 0
    // and count as +180.
    const float sign = (from.x * to.y - from.y * to.x) < 0.0f ? -1.0f : 1.0f;
    return unsignedAngle * sign;
}

Quat AngleAxis(float degrees, const Vec3& axis) {
    const Vec3 n = Normalized(axis);
    if (glm::dot(n, n) == 0.0f) {
        return kIdentity;
    }
    return glm::angleAxis(degrees * kDeg2Rad, n);
}

Quat Euler(float x, float y, float z) {
    // z first, then x, then y: q = qy * qx * qz.
    return AngleAxis(y, kUp) * AngleAxis(x, kRight) * AngleAxis(z, kForward);
}

Quat Euler(const Vec3& degrees) {
    return Euler(degrees.x, degrees.y, degrees.z);
}

namespace {
float Wrap360(float degrees) {
    // fmod keeps the sign of its input, so -30 stays -30 and needs the added turn to become 330.
    float d = std::fmod(degrees, 360.0f);
    if (d < 0.0f) {
        d += 360.0f;
    }
    // Values a hair below 360 after rounding read back as 0.
    if (d >= 360.0f - 1e-4f || d == 0.0f) {
        d = 0.0f; // also turns -0 into 0
    }
    return d;
}
} // namespace

Vec3 EulerAngles(const Quat& q) {
    // The columns are the rotated x, y and z axes. Normalising comes first because the conversion
    // assumes a unit quaternion.
    const Mat3 m = glm::mat3_cast(glm::normalize(q)); // m[column][row]
    const Vec3 right = m[0];
    const Vec3 up = m[1];
    const Vec3 forward = m[2];
    // With the order z, x, y, forward.y is -sin(x). The clamp keeps asin defined after rounding.
    const float sinX = std::clamp(-forward.y, -1.0f, 1.0f);
    float x = std::asin(sinX);
    float y;
    float z;
    // Within about 0.26 degrees of vertical, the terms used for y and z in the other branch are
    // nearly zero and too noisy. Angles (90, 50, 20) read back as about (90, 30, 0), the same
    // rotation.
    if (std::fabs(sinX) > 0.99999f) {
        // Looking straight up or down: y and z turn about the same axis; keep it all in y.
        z = 0.0f;
        y = std::atan2(-right.z, right.x);
    } else {
        y = std::atan2(forward.x, forward.z);
        z = std::atan2(right.y, up.y);
    }
    return Vec3{Wrap360(x * kRad2Deg), Wrap360(y * kRad2Deg), Wrap360(z * kRad2Deg)};
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
    const Vec3 f = Normalized(forward);
    if (glm::dot(f, f) == 0.0f) {
        return kIdentity;
    }
    // A zero `up` gives a zero cross product as well and takes the fallback below.
    Vec3 right = glm::cross(up, f);
    if (glm::dot(right, right) < 1e-10f) {
        // Forward parallel to up: any right vector perpendicular to forward will do.
        right = glm::cross(std::fabs(f.x) < 0.9f ? kRight : kForward, f);
        // A quarter turn about forward, which stays perpendicular to it. For forward = +y this
        // gives right = +x and so an up of -z.
        right = glm::cross(f, right);
    }
    right = glm::normalize(right);
    const Vec3 trueUp = glm::cross(f, right);
    Mat3 basis;
    basis[0] = right;
    basis[1] = trueUp;
    basis[2] = f;
    return glm::normalize(glm::quat_cast(basis));
}

Quat Slerp(const Quat& a, const Quat& b, float t) {
    return glm::normalize(glm::slerp(a, b, Clamp01(t)));
}

Quat Lerp(const Quat& a, const Quat& b, float t) {
    return LerpUnclamped(a, b, Clamp01(t));
}

Quat LerpUnclamped(const Quat& a, const Quat& b, float t) {
    const float s = t;
    Quat target = b;
    // b and -b are the same rotation; taking the sign nearer to a blends along the shorter way.
    if (glm::dot(a, b) < 0.0f) {
        target = -b;
    }
    const Quat mixed{a.w + (target.w - a.w) * s, a.x + (target.x - a.x) * s, a.y + (target.y - a.y) * s,
                     a.z + (target.z - a.z) * s};
    return glm::normalize(mixed);
}

float Angle(const Quat& a, const Quat& b) {
    // The dot product is the cosine of half the angle, hence the doubling below. The absolute
    // value treats q and -q as equal.
    const float d = std::min(std::fabs(glm::dot(a, b)), 1.0f);
    // Rotations closer than about 0.16 degrees count as equal, which RotateTowards relies on to
    // finish exactly on its target.
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * kRad2Deg;
}

Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
    const float angle = Angle(from, to);
    if (angle == 0.0f) {
        return to;
    }
    // The fraction of the way to go: 90 degrees apart with a limit of 30 gives 1/3, and the cap at
    // 1 prevents overshoot.
    return glm::normalize(glm::slerp(from, to, std::min(1.0f, maxDegrees / angle)));
}

Quat FromToRotation(const Vec3& from, const Vec3& to) {
    const Vec3 a = Normalized(from);
    const Vec3 b = Normalized(to);
    if (glm::dot(a, a) == 0.0f || glm::dot(b, b) == 0.0f) {
        return kIdentity;
    }
    // glm::rotation expects unit vectors, and for opposite ones it picks a perpendicular axis
    // itself.
    return glm::normalize(glm::rotation(a, b));
}

Mat4 TRS(const Vec3& position, const Quat& rotation, const Vec3& scale) {
    // Scaling the columns equals rotation times scale, so a point is scaled, then rotated, then
    // moved: with no rotation, x = 1, scale 2 and position 5 give 7.
    Mat4 m = glm::mat4_cast(rotation);
    m[0] *= scale.x;
    m[1] *= scale.y;
    m[2] *= scale.z;
    m[3] = Vec4{position, 1.0f};
    return m;
}

} // namespace rs::math
