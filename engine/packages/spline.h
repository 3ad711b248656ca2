#pragma once
/// Spline paths and a follower that travels along one at a speed.
///
/// A `SplinePath` holds control points (in its object's local space); the curve is a centripetal
/// Catmull-Rom spline through every point, open or closed (it never loops or cusps between
/// unevenly spaced points). A `SplineFollower` moves its object
/// along a path at `speed` metres per second of game time, measured along the curve (so the
/// speed is the same on long and short segments); speed 0 stops it, a negative speed runs
/// backwards, and it can be changed at any time.

#include "engine/core/component.h"
#include "engine/core/errors.h"
#include "engine/math/math.h"
#include "engine/reflect/enum_names.h"
#include "engine/reflect/type_registry.h"

#include <cstdint>
#include <vector>

namespace ridge {

/// A centripetal Catmull-Rom curve through points, with an arc-length table for travelling by
/// distance.
class CatmullRomCurve {
public:
    /// Rebuilds the curve. Open curves extend their ends straight; closed curves join the last
    /// point back to the first.
    void Set(std::vector<Vec3> points, bool closed);
    const std::vector<Vec3>& points() const { return points_; }
    bool closed() const { return closed_; }
    /// Number of segments (points − 1 open, points closed; 0 with fewer than two points).
    int SegmentCount() const;
    /// Point at parameter u: segment index + fraction, 0..SegmentCount().
    Vec3 Evaluate(float u) const;
    /// Derivative with respect to u, by central difference (zero without a segment).
    Vec3 Derivative(float u) const;
    /// Length along the curve in the points' units.
    float Length() const { return lengths_.empty() ? 0.0f : lengths_.back(); }
    /// Parameter u at a distance along the curve (clamped to 0..Length()).
    float ParameterAt(float distance) const;
    Vec3 PointAt(float distance) const { return Evaluate(ParameterAt(distance)); }
    /// Unit direction of travel at a distance (zero for a degenerate curve).
    Vec3 DirectionAt(float distance) const;

    /// Samples per segment of the arc-length table.
    static constexpr int kSamplesPerSegment = 64;

private:
    Vec3 Point(int i) const;

    std::vector<Vec3> points_;
    bool closed_ = false;
    std::vector<float> lengths_;  // cumulative length at each table sample
};

/// Control points of a path, in the local space of the object carrying it.
class SplinePath : public Component {
public:
    List<Vec3> points;
    /// Join the last point back to the first.
    bool closed = false;

    static void Reflect(TypeInfo<SplinePath>& t);

    /// The curve in local space (rebuilt when `points` or `closed` changed).
    const CatmullRomCurve& Curve() const;
    float Length() const { return Curve().Length(); }
    /// World-space point and direction at a distance along the path. The length is measured
    /// in local units: scale the path object uniformly, or not at all.
    Vec3 WorldPointAt(float distance) const;
    Vec3 WorldDirectionAt(float distance) const;

private:
    mutable CatmullRomCurve curve_;
    mutable std::vector<Vec3> builtFrom_;
    mutable bool builtClosed_ = false;
    mutable bool built_ = false;
};

/// What a follower does at the end of an open path (closed paths always go round).
enum class SplineEnd : std::uint8_t {
    Loop,      ///< jump back to the start
    PingPong,  ///< turn round
    Stop,      ///< stay at the end
};

/// Moves its object along a path.
class SplineFollower : public Behaviour {
public:
    /// The path to follow.
    Ref<SplinePath> path;
    /// Metres per second along the path in game time; 0 stops, negative goes back.
    float speed = 5;
    /// Current distance along the path (m); set it to place the follower.
    float distance = 0;
    SplineEnd endMode = SplineEnd::Loop;
    /// Turn the object to face its direction of travel.
    bool orientToPath = true;

    static void Reflect(TypeInfo<SplineFollower>& t);

    void OnUpdate() override;
    /// Moves `seconds` of travel at the current speed and places the object.
    void Advance(float seconds);
    /// True once a Stop-mode follower reached an end.
    bool atEnd() const { return atEnd_; }

private:
    int direction_ = 1;  // -1 while a ping-pong follower comes back
    bool atEnd_ = false;
    bool warned_ = false;
};

}  // namespace ridge

RIDGE_ENUM_NAMES(ridge::SplineEnd, "Loop", "PingPong", "Stop");
