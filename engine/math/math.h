#pragma once
/// The game's maths conventions over GLM.
///
/// Axes: x right, y up, z forward. Rotations are the standard right-handed ones, so a positive
/// yaw (about +y) turns +z towards +x and a positive pitch (about +x) turns +z towards -y, i.e.
/// looks down. Euler angles are degrees applied as yaw, then pitch, then roll:
/// `q = Ry(y) * Rx(x) * Rz(z)`, and read back with each angle in [0, 360).
/// GLM's own lookAt / quatLookAt / Euler helpers use other conventions: use these instead.
/// Game maths is 32-bit float.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace ridge {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

/// Linear RGBA colour, each channel 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(const Color&, const Color&) = default;
};

namespace math {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;
/// Tolerance below which a vector counts as zero for normalising and angles.
inline constexpr float kEpsilon = 1e-5f;

inline constexpr Vec3 kForward{0, 0, 1};
inline constexpr Vec3 kUp{0, 1, 0};
inline constexpr Vec3 kRight{1, 0, 0};
inline const Quat kIdentity{1, 0, 0, 0};

/// Rotation from Euler degrees (x = pitch, y = yaw, z = roll), composed as Ry * Rx * Rz.
Quat FromEuler(Vec3 degrees);
/// Euler degrees of a rotation, each in [0, 360); FromEuler(ToEuler(q)) equals q up to sign.
Vec3 ToEuler(Quat q);
/// Rotation about `axis` (need not be unit length; a zero axis gives identity) by degrees.
Quat AngleAxis(float degrees, Vec3 axis);
/// Rotation whose forward (+z) is `forward` and whose up lies in the plane of `forward` and
/// `up`. A zero forward gives identity; an `up` parallel to forward picks a stable fallback.
Quat LookRotation(Vec3 forward, Vec3 up = kUp);
/// Shortest rotation taking direction `from` to direction `to` (identity for zero vectors).
Quat FromToRotation(Vec3 from, Vec3 to);

/// Unit vector in the direction of v, or the zero vector when |v| is below kEpsilon.
Vec3 Normalized(Vec3 v);
Vec2 Normalized(Vec2 v);
/// Unsigned angle between two vectors in degrees, 0..180; 0 when either is a zero vector.
float Angle(Vec3 a, Vec3 b);
/// Angle from `from` to `to` in degrees, -180..180, positive when turning clockwise about `axis`
/// as seen looking along -axis (the sign of dot(axis, cross(from, to))).
float SignedAngle(Vec3 from, Vec3 to, Vec3 axis);
/// Angle between two rotations in degrees, 0..180.
float Angle(Quat a, Quat b);
/// v with its component along `normal` removed (normal need not be unit length).
Vec3 ProjectOnPlane(Vec3 v, Vec3 normal);
/// Component of v along `onto` (zero when onto is a zero vector).
Vec3 Project(Vec3 v, Vec3 onto);
/// Magnitude of v clamped to `maxLength`.
Vec3 ClampMagnitude(Vec3 v, float maxLength);

/// Linear interpolation with t clamped to [0, 1].
float Lerp(float a, float b, float t);
Vec3 Lerp(Vec3 a, Vec3 b, float t);
Color Lerp(Color a, Color b, float t);
/// Linear interpolation without clamping t.
float LerpUnclamped(float a, float b, float t);
Vec3 LerpUnclamped(Vec3 a, Vec3 b, float t);
/// Spherical interpolation of directions (magnitudes interpolated linearly), t clamped.
Vec3 Slerp(Vec3 a, Vec3 b, float t);
/// Spherical interpolation of rotations along the shortest arc, t clamped.
Quat Slerp(Quat a, Quat b, float t);
/// Normalised linear interpolation of rotations along the shortest arc, t clamped.
Quat Lerp(Quat a, Quat b, float t);
/// t such that Lerp(a, b, t) == v, clamped to [0, 1]; 0 when a == b.
float InverseLerp(float a, float b, float v);
/// v limited to [lo, hi] (bounds given the wrong way round are swapped; a NaN v gives lo).
float Clamp(float v, float lo, float hi);
int Clamp(int v, int lo, int hi);
/// v limited to [0, 1] (a NaN v gives 0).
float Clamp01(float v);
/// Moves `current` towards `target` by at most `maxDelta` (never overshoots). Here and in the
/// other Move/RotateTowards functions a negative step limit counts as 0.
float MoveTowards(float current, float target, float maxDelta);
Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta);
/// Rotates `from` towards `to` by at most `maxDegrees` (never overshoots).
Quat RotateTowards(Quat from, Quat to, float maxDegrees);
/// Rotates direction `current` towards `target` by at most `maxRadians` and changes its length
/// by at most `maxMagnitudeDelta`.
Vec3 RotateTowards(Vec3 current, Vec3 target, float maxRadians, float maxMagnitudeDelta);
/// Critically damped spring towards `target`; `velocity` is carried between calls (units/s).
/// `smoothTime` is roughly the time to reach the target, in seconds; `dt` the frame time.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt,
                 float maxSpeed = 1e30f);
Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float dt,
                float maxSpeed = 1e30f);
/// Shortest difference target - current between two angles in degrees, in [-180, 180].
float DeltaAngle(float current, float target);
/// Lerp between angles in degrees along the shortest way, t clamped.
float LerpAngle(float a, float b, float t);
/// Moves angle `current` towards `target` (degrees) by at most `maxDelta` along the shortest way.
float MoveTowardsAngle(float current, float target, float maxDelta);
/// t wrapped into [0, length) (for length > 0).
float Repeat(float t, float length);
/// t bounced between 0 and length.
float PingPong(float t, float length);
/// Sign of v: 1 for v >= 0, -1 otherwise.
float Sign(float v);
/// True when |a - b| is within a small relative tolerance.
bool Approximately(float a, float b);
/// True when every component of v is finite.
bool IsFinite(Vec3 v);
bool IsFinite(Quat q);
bool IsFinite(float v);

}  // namespace math
}  // namespace ridge
