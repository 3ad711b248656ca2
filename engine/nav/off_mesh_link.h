#pragma once
/// `OffMeshLink`: a connection across a gap of the navigation mesh (a ledge, a drop, a jump
/// across) that agents may plan through. Links are baked into the mesh: moving a link or adding
/// one takes effect at the next bake; enabling and disabling takes effect at once.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/math.h"

namespace ridge {

template <typename T>
class TypeInfo;

class OffMeshLink final : public Behaviour {
public:
    /// Start point in the local space of this object, metres.
    Vec3 start{0, 0, 0};
    /// End point in the local space of this object, metres.
    Vec3 end{0, 0, 1};
    /// How far from each end point the mesh may be for the link to attach there, metres (> 0).
    float radius = 0.5f;
    /// True when agents may use the link in both directions; false: from start to end only.
    bool twoWay = true;

    /// The end points in world space.
    Vec3 WorldStart() const;
    Vec3 WorldEnd() const;

    /// Switches the baked link on for path planning.
    void OnEnable() override;
    /// Switches it off: paths no longer use it (agents already on it may finish).
    void OnDisable() override;
    /// Fields start, end, radius, twoWay.
    static void Reflect(TypeInfo<OffMeshLink>& t);
};

/// The link an agent is on, as the agent sees it: it entered at `start` and leaves at `end`
/// (the baked end points, after snapping onto the mesh).
struct OffMeshLinkData {
    /// False when the agent is not on a link.
    bool valid = false;
    /// Where the agent entered the link, world space.
    Vec3 start{0, 0, 0};
    /// Where the agent leaves it, world space.
    Vec3 end{0, 0, 0};
    /// The link component (null when it was destroyed since the bake).
    Ref<OffMeshLink> link;
};

}  // namespace ridge
