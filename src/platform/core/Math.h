#pragma once

// The game world's conventions: left-handed, y up, +z forward, +x right. A rotation of a degrees
// about y turns +z into (sin a, 0, cos a). Euler angles are in degrees, applied z first, then x,
// then y, and read back in [0, 360). Screen points are pixels from the lower-left corner.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace rs {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat3 = glm::mat3;
using Mat4 = glm::mat4;

struct Ray {
    Vec3 origin{0.0f};
    Vec3 direction{0.0f, 0.0f, 1.0f}; // unit length
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

namespace math {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;
inline constexpr float kEpsilon = 1e-6f;

inline const Vec3 kUp{0.0f, 1.0f, 0.0f};
inline const Vec3 kForward{0.0f, 0.0f, 1.0f};
inline const Vec3 kRight{1.0f, 0.0f, 0.0f};
inline const Quat kIdentity{1.0f, 0.0f, 0.0f, 0.0f};

float Clamp01(float value);
float Clamp(float value, float min, float max);
float Lerp(float a, float b, float t); // t clamped to [0, 1]
float LerpUnclamped(float a, float b, float t);
float InverseLerp(float a, float b, float value);
float MoveTowards(float current, float target, float maxDelta);
float DeltaAngle(float current, float target); // shortest difference in degrees, (-180, 180]
float Repeat(float t, float length);

Vec3 Lerp(const Vec3& a, const Vec3& b, float t); // t clamped to [0, 1]
Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDistance);
Vec3 ClampMagnitude(const Vec3& v, float maxLength);
Vec3 Normalized(const Vec3& v); // zero for a (near) zero vector, never NaN
Vec3 ProjectOnPlane(const Vec3& v, const Vec3& planeNormal);
// Unsigned angle in degrees between two vectors, 0 when either is zero.
float Angle(const Vec3& from, const Vec3& to);
// Angle in degrees from `from` to `to`, signed by the side of `axis` (positive = clockwise seen from
// above for axis = up, as in the game world).
float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axis);
float Angle(const Vec2& from, const Vec2& to);
float SignedAngle(const Vec2& from, const Vec2& to); // counter-clockwise positive, screen space

Quat Euler(const Vec3& degrees);
Quat Euler(float x, float y, float z);
Vec3 EulerAngles(const Quat& q); // degrees, each in [0, 360)
Quat AngleAxis(float degrees, const Vec3& axis);
// Rotation whose forward (+z) is `forward` and whose up is as close to `up` as possible. A zero
// forward gives the identity.
Quat LookRotation(const Vec3& forward, const Vec3& up = Vec3{0.0f, 1.0f, 0.0f});
Quat Slerp(const Quat& a, const Quat& b, float t);         // t clamped to [0, 1]
Quat Lerp(const Quat& a, const Quat& b, float t);          // normalised linear, t clamped
Quat LerpUnclamped(const Quat& a, const Quat& b, float t); // normalised linear, any t
Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees);
float Angle(const Quat& a, const Quat& b); // degrees between two rotations
Quat FromToRotation(const Vec3& from, const Vec3& to);

// Translation, rotation, scale.
Mat4 TRS(const Vec3& position, const Quat& rotation, const Vec3& scale);

} // namespace math
} // namespace rs
