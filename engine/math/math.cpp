#include "engine/math/math.h"

#include <algorithm>
#include <cmath>

namespace ridge::math {
namespace {

/// Below this |sin| or length a direction pair is treated as parallel / a vector as zero.
constexpr float kParallelEpsilon = 1e-6f;

/// Below this |sin| of the angle between forward and up, LookRotation treats them as parallel.
constexpr float kLookParallelEpsilon = 1e-4f;

constexpr double kPiD = 3.14159265358979323846;

/// Unit quaternion of q, or identity when q is (nearly) zero. Non-finite input stays non-finite
/// so that the transform setters can report it.
Quat SafeNormalize(Quat q) {
    const float len = glm::length(q);
    if (len < kEpsilon) {
        return kIdentity;
    }
    return q / len;
}

/// Some unit vector perpendicular to the unit vector `dir`.
Vec3 AnyPerpendicular(Vec3 dir) {
    // Cross with the axis least aligned to dir so the result is never degenerate.
    const Vec3 other = std::abs(dir.x) < 0.9f ? kRight : kUp;
    return glm::normalize(glm::cross(dir, other));
}

/// Unit direction `from` rotated by `radians` towards the unit direction `to` in their common
/// plane (any plane when they are opposite).
Vec3 RotateDirection(Vec3 from, Vec3 to, float radians) {
    Vec3 perp = to - from * glm::dot(from, to);
    const float perpLen = glm::length(perp);
    perp = perpLen > kParallelEpsilon ? perp / perpLen : AnyPerpendicular(from);
    return Normalized(from * std::cos(radians) + perp * std::sin(radians));
}

/// Angle in radians between two unit vectors; atan2 keeps small angles accurate.
float UnitAngle(Vec3 a, Vec3 b) {
    return std::atan2(glm::length(glm::cross(a, b)), glm::dot(a, b));
}

/// Angle in degrees wrapped into [0, 360), without a negative zero.
float WrapDegrees(float degrees) { return Repeat(degrees, 360.0f) + 0.0f; }

/// Rotation about a unit axis by an angle in radians, in double precision.
glm::dquat AxisRotation(double radians, double x, double y, double z) {
    const double s = std::sin(radians * 0.5);
    return glm::dquat(std::cos(radians * 0.5), x * s, y * s, z * s);
}

}  // namespace

Quat FromEuler(Vec3 degrees) {
    // Wrapping first is exact and keeps large inputs from losing precision in sin/cos.
    const double pitch = double(WrapDegrees(degrees.x)) * (kPiD / 180.0);
    const double yaw = double(WrapDegrees(degrees.y)) * (kPiD / 180.0);
    const double roll = double(WrapDegrees(degrees.z)) * (kPiD / 180.0);
    const glm::dquat q =
        AxisRotation(yaw, 0, 1, 0) * AxisRotation(pitch, 1, 0, 0) * AxisRotation(roll, 0, 0, 1);
    return Quat(float(q.w), float(q.x), float(q.y), float(q.z));
}

Vec3 ToEuler(Quat rotation) {
    glm::dquat q(rotation.w, rotation.x, rotation.y, rotation.z);
    const double len = glm::length(q);
    if (len < double(kEpsilon)) {
        return Vec3(0.0f);
    }
    q /= len;
    // R = Ry(yaw) * Rx(pitch) * Rz(roll); GLM matrices are indexed [column][row].
    const glm::dmat3 m = glm::mat3_cast(q);
    const double sinPitch = -m[2][1];
    const double cosPitch = std::hypot(m[0][1], m[1][1]);
    const double pitch = std::atan2(sinPitch, cosPitch);
    double yaw = 0.0;
    if (cosPitch > 1e-6) {
        yaw = std::atan2(m[2][0], m[2][2]);
    } else {
        // Gimbal lock: yaw and roll turn about the same axis; give it all to yaw.
        yaw = std::atan2(-m[0][2], m[0][0]);
    }
    // Roll is whatever remains after yaw and pitch, so the three always rebuild the rotation
    // even where yaw is poorly determined.
    const glm::dquat rest =
        glm::conjugate(AxisRotation(yaw, 0, 1, 0) * AxisRotation(pitch, 1, 0, 0)) * q;
    const double roll = 2.0 * std::atan2(rest.z, rest.w);
    const double toDeg = 180.0 / kPiD;
    return Vec3(WrapDegrees(float(pitch * toDeg)), WrapDegrees(float(yaw * toDeg)),
                WrapDegrees(float(roll * toDeg)));
}

Quat AngleAxis(float degrees, Vec3 axis) {
    const Vec3 n = Normalized(axis);
    if (n == Vec3(0.0f)) {
        return kIdentity;
    }
    const float half = degrees * kDeg2Rad * 0.5f;
    const float s = std::sin(half);
    return Quat(std::cos(half), n.x * s, n.y * s, n.z * s);
}

Quat LookRotation(Vec3 forward, Vec3 up) {
    const Vec3 f = Normalized(forward);
    if (f == Vec3(0.0f)) {
        return kIdentity;
    }
    Vec3 right = glm::cross(up, f);
    if (glm::length(right) <= kLookParallelEpsilon * glm::length(up)) {
        // Up is zero or along forward: prefer world up, and where forward is vertical too, the
        // shortest turn from +z, which pitches straight up or down without yawing.
        right = glm::cross(kUp, f);
        if (glm::length(right) <= kLookParallelEpsilon) {
            return FromToRotation(kForward, f);
        }
    }
    right = glm::normalize(right);
    const Vec3 trueUp = glm::cross(f, right);
    return SafeNormalize(glm::quat_cast(glm::mat3(right, trueUp, f)));
}

Quat FromToRotation(Vec3 from, Vec3 to) {
    const Vec3 a = Normalized(from);
    const Vec3 b = Normalized(to);
    if (a == Vec3(0.0f) || b == Vec3(0.0f)) {
        return kIdentity;
    }
    // Double precision (normalising included) keeps nearly opposite directions from
    // cancelling away the result.
    const glm::dvec3 da = glm::normalize(glm::dvec3(from));
    const glm::dvec3 db = glm::normalize(glm::dvec3(to));
    const glm::dvec3 c = glm::cross(da, db);
    const glm::dquat q(1.0 + glm::dot(da, db), c.x, c.y, c.z);
    const double len = glm::length(q);
    if (len < 1e-7) {
        // Opposite directions: half a turn about any perpendicular axis.
        const Vec3 axis = AnyPerpendicular(a);
        return Quat(0.0f, axis.x, axis.y, axis.z);
    }
    return Quat(float(q.w / len), float(q.x / len), float(q.y / len), float(q.z / len));
}

Vec3 Normalized(Vec3 v) {
    const float len = glm::length(v);
    return len < kEpsilon ? Vec3(0.0f) : v / len;
}

Vec2 Normalized(Vec2 v) {
    const float len = glm::length(v);
    return len < kEpsilon ? Vec2(0.0f) : v / len;
}

float Angle(Vec3 a, Vec3 b) {
    const Vec3 na = Normalized(a);
    const Vec3 nb = Normalized(b);
    if (na == Vec3(0.0f) || nb == Vec3(0.0f)) {
        return 0.0f;
    }
    return UnitAngle(na, nb) * kRad2Deg;
}

float SignedAngle(Vec3 from, Vec3 to, Vec3 axis) {
    return Angle(from, to) * Sign(glm::dot(axis, glm::cross(from, to)));
}

float Angle(Quat a, Quat b) {
    const Quat d = glm::conjugate(SafeNormalize(a)) * SafeNormalize(b);
    const float s = glm::length(Vec3(d.x, d.y, d.z));
    // |w| picks the shorter of the two arcs that q and -q describe.
    return 2.0f * std::atan2(s, std::abs(d.w)) * kRad2Deg;
}

Vec3 ProjectOnPlane(Vec3 v, Vec3 normal) {
    const float sq = glm::dot(normal, normal);
    if (sq < kEpsilon * kEpsilon) {
        return v;
    }
    return v - normal * (glm::dot(v, normal) / sq);
}

Vec3 Project(Vec3 v, Vec3 onto) {
    const float sq = glm::dot(onto, onto);
    if (sq < kEpsilon * kEpsilon) {
        return Vec3(0.0f);
    }
    return onto * (glm::dot(v, onto) / sq);
}

Vec3 ClampMagnitude(Vec3 v, float maxLength) {
    const float limit = std::max(0.0f, maxLength);
    const float len = glm::length(v);
    return len > limit ? v * (limit / len) : v;
}

float Lerp(float a, float b, float t) { return std::lerp(a, b, Clamp01(t)); }

Vec3 Lerp(Vec3 a, Vec3 b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }

Color Lerp(Color a, Color b, float t) {
    const float k = Clamp01(t);
    return Color{std::lerp(a.r, b.r, k), std::lerp(a.g, b.g, k), std::lerp(a.b, b.b, k),
                 std::lerp(a.a, b.a, k)};
}

float LerpUnclamped(float a, float b, float t) { return std::lerp(a, b, t); }

Vec3 LerpUnclamped(Vec3 a, Vec3 b, float t) {
    return Vec3(std::lerp(a.x, b.x, t), std::lerp(a.y, b.y, t), std::lerp(a.z, b.z, t));
}

Vec3 Slerp(Vec3 a, Vec3 b, float t) {
    const float k = Clamp01(t);
    const float la = glm::length(a);
    const float lb = glm::length(b);
    if (la < kEpsilon || lb < kEpsilon) {
        return LerpUnclamped(a, b, k);
    }
    const Vec3 da = a / la;
    const Vec3 db = b / lb;
    return RotateDirection(da, db, UnitAngle(da, db) * k) * std::lerp(la, lb, k);
}

Quat Slerp(Quat a, Quat b, float t) {
    const float k = Clamp01(t);
    const Quat qa = SafeNormalize(a);
    Quat qb = SafeNormalize(b);
    float cosAngle = glm::dot(qa, qb);
    if (cosAngle < 0.0f) {
        qb = -qb;
        cosAngle = -cosAngle;
    }
    if (cosAngle > 0.9995f) {
        // Nearly equal: the normalised straight line is indistinguishable and avoids 0/0.
        return glm::normalize(qa * (1.0f - k) + qb * k);
    }
    const float angle = std::acos(cosAngle);
    const float s = std::sin(angle);
    return glm::normalize(qa * (std::sin((1.0f - k) * angle) / s) + qb * (std::sin(k * angle) / s));
}

Quat Lerp(Quat a, Quat b, float t) {
    const float k = Clamp01(t);
    const Quat qa = SafeNormalize(a);
    Quat qb = SafeNormalize(b);
    if (glm::dot(qa, qb) < 0.0f) {
        qb = -qb;
    }
    // On the shorter arc the chord midpoint is at least 1/sqrt(2) from the origin.
    return glm::normalize(qa * (1.0f - k) + qb * k);
}

float InverseLerp(float a, float b, float v) {
    if (a == b) {
        return 0.0f;
    }
    return Clamp01((v - a) / (b - a));
}

float Clamp(float v, float lo, float hi) {
    if (hi < lo) {
        std::swap(lo, hi);
    }
    if (!(v >= lo)) {
        return lo;
    }
    return v > hi ? hi : v;
}

int Clamp(int v, int lo, int hi) {
    if (hi < lo) {
        std::swap(lo, hi);
    }
    return v < lo ? lo : (v > hi ? hi : v);
}

float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }

float MoveTowards(float current, float target, float maxDelta) {
    const float step = std::max(0.0f, maxDelta);
    const float delta = target - current;
    if (std::abs(delta) <= step) {
        return target;
    }
    return current + Sign(delta) * step;
}

Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta) {
    const float step = std::max(0.0f, maxDelta);
    const Vec3 delta = target - current;
    const float dist = glm::length(delta);
    if (dist <= step || dist == 0.0f) {
        return target;
    }
    return current + delta * (step / dist);
}

Quat RotateTowards(Quat from, Quat to, float maxDegrees) {
    const float angle = Angle(from, to);
    const float step = std::max(0.0f, maxDegrees);
    if (angle <= step) {
        return SafeNormalize(to);
    }
    return Slerp(from, to, step / angle);
}

Vec3 RotateTowards(Vec3 current, Vec3 target, float maxRadians, float maxMagnitudeDelta) {
    const float lc = glm::length(current);
    const float lt = glm::length(target);
    if (lc < kEpsilon || lt < kEpsilon) {
        // No direction to turn from or to: move straight.
        return MoveTowards(current, target, maxMagnitudeDelta);
    }
    const Vec3 dc = current / lc;
    const Vec3 dt = target / lt;
    const float angle = UnitAngle(dc, dt);
    const float turn = std::max(0.0f, maxRadians);
    const Vec3 dir = angle <= turn ? dt : RotateDirection(dc, dt, turn);
    return dir * MoveTowards(lc, lt, maxMagnitudeDelta);
}

namespace {
/// Constants of a critically damped spring that settles in about `smoothTime` seconds.
struct Spring {
    float time;   // smoothTime, kept above zero
    float omega;  // natural frequency, 1/s
    float decay;  // exp(-omega * dt)
};

Spring CriticalSpring(float smoothTime, float dt) {
    const float time = std::max(1e-4f, smoothTime);
    const float omega = 2.0f / time;
    const float x = omega * dt;
    // exp(-x) by a cubic fit that stays positive and below 1 for every x >= 0.
    return {time, omega, 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x)};
}
}  // namespace

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt,
                 float maxSpeed) {
    if (!(dt > 0.0f)) {
        return current;
    }
    const Spring spring = CriticalSpring(smoothTime, dt);
    const float time = spring.time, omega = spring.omega, decay = spring.decay;
    const float maxChange = std::max(0.0f, maxSpeed) * time;
    const float change = Clamp(current - target, -maxChange, maxChange);
    const float goal = current - change;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float out = goal + (change + temp) * decay;
    // Never pass the target: stop there instead.
    if ((target - current) * (out - target) > 0.0f || current == target) {
        out = target;
        velocity = 0.0f;
    }
    return out;
}

Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float dt,
                float maxSpeed) {
    if (!(dt > 0.0f)) {
        return current;
    }
    const Spring spring = CriticalSpring(smoothTime, dt);
    const float time = spring.time, omega = spring.omega, decay = spring.decay;
    const Vec3 change = ClampMagnitude(current - target, std::max(0.0f, maxSpeed) * time);
    const Vec3 goal = current - change;
    const Vec3 temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    Vec3 out = goal + (change + temp) * decay;
    if (glm::dot(target - current, out - target) > 0.0f || current == target) {
        out = target;
        velocity = Vec3(0.0f);
    }
    return out;
}

float DeltaAngle(float current, float target) {
    const float d = Repeat(target - current, 360.0f);
    return d > 180.0f ? d - 360.0f : d;
}

float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

float MoveTowardsAngle(float current, float target, float maxDelta) {
    const float d = DeltaAngle(current, target);
    const float step = std::max(0.0f, maxDelta);
    if (std::abs(d) <= step) {
        return target;
    }
    return current + Sign(d) * step;
}

float Repeat(float t, float length) {
    if (!(length > 0.0f)) {
        return 0.0f;
    }
    // fmod is exact; only the shift of a negative remainder can round up to length.
    float r = std::fmod(t, length);
    if (r < 0.0f) {
        r += length;
    }
    return r >= length ? 0.0f : r;
}

float PingPong(float t, float length) {
    if (!(length > 0.0f)) {
        return 0.0f;
    }
    return length - std::abs(Repeat(t, 2.0f * length) - length);
}

float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }

bool Approximately(float a, float b) {
    if (a == b) {
        return true;
    }
    const float scale = std::max({1.0f, std::abs(a), std::abs(b)});
    return std::abs(a - b) <= 1e-6f * scale;
}

bool IsFinite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool IsFinite(Quat q) {
    return std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z);
}

bool IsFinite(float v) { return std::isfinite(v); }

}  // namespace ridge::math
