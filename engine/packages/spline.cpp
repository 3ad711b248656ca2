/*
 * Builds smooth curves through control points and moves objects along them at an even speed.
 * CatmullRomCurve samples itself into a table of cumulative lengths, which ParameterAt inverts to
 * turn a distance into a curve parameter. SplinePath caches such a curve in local space, rebuilds
 * it on demand and converts results to world space. On each update SplineFollower advances its
 * distance, applies the end rule, then places and turns its object from the path.
 */
#include "engine/packages/spline.h"

#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

#include <algorithm>
#include <cmath>

namespace ridge {

// ---------------------------------------------------------------- curve

void CatmullRomCurve::Set(std::vector<Vec3> points, bool closed) {
    // Stored before anything else, because SegmentCount and Evaluate below read these members.
    points_ = std::move(points);
    closed_ = closed;
    lengths_.clear();
    const int segments = SegmentCount();
    if (segments == 0) return;
    const int samples = segments * kSamplesPerSegment;
    lengths_.reserve(static_cast<std::size_t>(samples) + 1);
    lengths_.push_back(0);
    Vec3 prev = Evaluate(0);
    for (int i = 1; i <= samples; ++i) {
        // Entry i belongs to parameter i / 64, so entry 96 is the middle of segment 1; ParameterAt
        // relies on this spacing.
        const Vec3 p = Evaluate(static_cast<float>(i) / kSamplesPerSegment);
        lengths_.push_back(lengths_.back() + glm::length(p - prev));
        prev = p;
    }
}

int CatmullRomCurve::SegmentCount() const {
    const int n = static_cast<int>(points_.size());
    if (n < 2) return 0;
    return closed_ ? n : n - 1;
}

Vec3 CatmullRomCurve::Point(int i) const {
    const int n = static_cast<int>(points_.size());
    const auto at = [&](int k) { return points_[static_cast<std::size_t>(k)]; };
    // The remainder keeps the sign of i, hence the second step: with n = 4, index -1 becomes 3.
    if (closed_) return at(((i % n) + n) % n);
    if (i < 0) return 2.0f * at(0) - at(1);  // extend the first segment straight back
    if (i >= n) return 2.0f * at(n - 1) - at(n - 2);
    return at(i);
}

Vec3 CatmullRomCurve::Evaluate(float u) const {
    const int segments = SegmentCount();
    if (segments == 0) return points_.empty() ? Vec3{0, 0, 0} : points_.front();
    if (!std::isfinite(u)) u = 0;
    // The end parameter belongs to the last segment: with 3 segments, u = 3 gives segment 2 and f
    // = 1.
    const int seg = std::clamp(static_cast<int>(std::floor(u)), 0, segments - 1);
    const float f = std::clamp(u - static_cast<float>(seg), 0.0f, 1.0f);
    const Vec3 p0 = Point(seg - 1), p1 = Point(seg), p2 = Point(seg + 1), p3 = Point(seg + 2);
    // Centripetal parameterisation: knots spaced by the square root of the chord lengths, which
    // keeps the curve free of loops and cusps where neighbouring points are unevenly spaced.
    const auto knot = [](float prev, Vec3 a, Vec3 b) {
        // The minimum gives coincident points a small knot gap; equal knots would divide by zero
        // in mix.
        return prev + std::max(std::sqrt(glm::length(b - a)), 1e-4f);
    };
    const float t0 = 0, t1 = knot(t0, p0, p1), t2 = knot(t1, p1, p2), t3 = knot(t2, p2, p3);
    // Only the stretch from p1 to p2 is drawn; p0 and p3 just shape its tangents.
    const float t = t1 + (t2 - t1) * f;
    const auto mix = [t](Vec3 a, float ta, Vec3 b, float tb) {
        return (tb - t) / (tb - ta) * a + (t - ta) / (tb - ta) * b;
    };
    // Repeated linear blending, three results, then two, then one. At t = t1 both a1 and a2 equal
    // p1, so the curve passes exactly through the control point.
    const Vec3 a1 = mix(p0, t0, p1, t1), a2 = mix(p1, t1, p2, t2), a3 = mix(p2, t2, p3, t3);
    const Vec3 b1 = mix(a1, t0, a2, t2), b2 = mix(a2, t1, a3, t3);
    return mix(b1, t1, b2, t2);
}

Vec3 CatmullRomCurve::Derivative(float u) const {
    const int segments = SegmentCount();
    if (segments == 0) return {0, 0, 0};
    if (!std::isfinite(u)) u = 0;
    const float end = static_cast<float>(segments);
    const float h = 1e-3f;
    // At an end of the range one side is clamped, so the divisor is the real gap: u = 0 uses 0 to
    // 0.001.
    const float lo = std::clamp(u - h, 0.0f, end), hi = std::clamp(u + h, 0.0f, end);
    return (Evaluate(hi) - Evaluate(lo)) / (hi - lo);
}

float CatmullRomCurve::ParameterAt(float distance) const {
    if (lengths_.size() < 2 || !std::isfinite(distance)) return 0;
    const float d = std::clamp(distance, 0.0f, Length());
    // Finds the first entry beyond d and interpolates from the one before. If entries 10 and 11
    // hold 2.0 and 2.5, d = 2.25 gives 10.5 / 64, about 0.164. A d equal to the full length finds
    // none and returns the end parameter.
    auto it = std::upper_bound(lengths_.begin(), lengths_.end(), d);
    std::size_t hi = static_cast<std::size_t>(it - lengths_.begin());
    if (hi >= lengths_.size()) return static_cast<float>(SegmentCount());
    if (hi == 0) hi = 1;
    const std::size_t lo = hi - 1;
    const float span = lengths_[hi] - lengths_[lo];
    const float f = span > 0 ? (d - lengths_[lo]) / span : 0.0f;
    return (static_cast<float>(lo) + f) / kSamplesPerSegment;
}

Vec3 CatmullRomCurve::DirectionAt(float distance) const {
    return math::Normalized(Derivative(ParameterAt(distance)));
}

// ---------------------------------------------------------------- path component

void SplinePath::Reflect(TypeInfo<SplinePath>& t) {
    t.field("points", &SplinePath::points).field("closed", &SplinePath::closed);
}

const CatmullRomCurve& SplinePath::Curve() const {
    // The points are public and change without notice, so each call compares them with the copy
    // used for the last build.
    const bool same = built_ && builtClosed_ == closed && builtFrom_.size() == points.size() &&
                      std::equal(builtFrom_.begin(), builtFrom_.end(), points.begin());
    if (!same) {
        builtFrom_.assign(points.begin(), points.end());
        builtClosed_ = closed;
        built_ = true;
        std::vector<Vec3> finite;
        // One NaN point would spread through every later cumulative length, so such points are
        // dropped before the build.
        for (const Vec3& p : points)
            if (math::IsFinite(p)) finite.push_back(p);
        if (finite.size() != points.size())
            Log::Error("spline path on '{}': {} control point(s) are not finite and are left out",
                       entity().name, points.size() - finite.size());
        curve_.Set(std::move(finite), closed);
    }
    return curve_;
}

Vec3 SplinePath::WorldPointAt(float distance) const {
    return transform().TransformPoint(Curve().PointAt(distance));
}

Vec3 SplinePath::WorldDirectionAt(float distance) const {
    return math::Normalized(transform().TransformDirection(Curve().DirectionAt(distance)));
}

// ---------------------------------------------------------------- follower

void SplineFollower::Reflect(TypeInfo<SplineFollower>& t) {
    t.field("path", &SplineFollower::path)
        .field("speed", &SplineFollower::speed)
        .field("distance", &SplineFollower::distance)
        .field("endMode", &SplineFollower::endMode)
        .field("orientToPath", &SplineFollower::orientToPath);
}

void SplineFollower::OnUpdate() { Advance(Time::deltaTime()); }

void SplineFollower::Advance(float seconds) {
    const SplinePath* p = path.Get();
    if (!p) {
        // An update comes every frame, so the missing path is reported only once per follower.
        if (!warned_)
            Log::Error(
                "spline follower on '{}' has no path (set its 'path' to an object with a "
                "SplinePath)",
                entity().name);
        warned_ = true;
        return;
    }
    const float length = p->Length();
    // Written as a negation so that a NaN length is rejected too; a zero length would make the
    // fmod below return NaN.
    if (!(length > 0)) return;
    if (!std::isfinite(speed) || !std::isfinite(distance)) {
        Log::Error("spline follower on '{}': speed {} and distance {} must be finite; stopped",
                   entity().name, speed, distance);
        speed = 0;
        distance = 0;
    }
    const float velocity = speed * static_cast<float>(direction_);
    // Negative time counts as none. With no movement the rest still runs, so a changed `distance`
    // or a moved path still places the object.
    float d = distance + velocity * std::max(0.0f, seconds);
    atEnd_ = false;
    if (p->closed || endMode == SplineEnd::Loop) {
        d = std::fmod(d, length);
        // fmod keeps the sign: on a path of length 10, -3 stays -3 and becomes 7 here.
        if (d < 0) d += length;
    } else if (endMode == SplineEnd::PingPong) {
        // Reflect off the ends, turning round at each.
        for (int bounce = 0; bounce < 8 && (d < 0 || d > length); ++bounce) {
            // With length 10, d = 12 reflects to 8 and the direction flips. A step too long for
            // eight reflections is cut off by the clamp below.
            d = d > length ? 2 * length - d : -d;
            direction_ = -direction_;
        }
        d = std::clamp(d, 0.0f, length);
    } else {
        // The direction of travel matters: a follower setting off from 0 with positive speed is
        // not at an end, and neither is a stopped one.
        atEnd_ = (velocity > 0 && d >= length) || (velocity < 0 && d <= 0);
        d = std::clamp(d, 0.0f, length);
    }
    distance = d;
    transform().SetPosition(p->WorldPointAt(d));
    // Worked out again because a bounce above may have flipped direction_ since velocity was
    // computed.
    const float heading = speed * static_cast<float>(direction_);
    if (orientToPath) {
        Vec3 dir = p->WorldDirectionAt(d);
        if (heading < 0) dir = -dir;
        // A stopped follower, or a point without a usable direction, keeps its present rotation.
        if (glm::length(dir) > math::kEpsilon && heading != 0)
            transform().SetRotation(math::LookRotation(dir));
    }
}

}  // namespace ridge
