#pragma once
/// `Camera`: a view into the world. Several cameras may be enabled at once; they draw in order of
/// `depth` (lower first), each into its `rect` of the screen, and later ones draw over earlier
/// ones. The main camera is the first enabled camera on an active object tagged "MainCamera".
///
/// Screen coordinates used by the camera are pixels with the origin at the bottom-left corner of
/// the screen, x to the right and y up (input events use top-left, y down: see
/// `ScreenFromPointer`). Viewport coordinates are the same normalised to 0..1 over the camera's
/// own rect. The third coordinate of a screen or viewport point is the depth: the distance in
/// metres in front of the camera along its forward axis, negative behind it.
///
/// The camera looks along its transform's forward (+z) with its up (+y); the transform's scale
/// is ignored. Post effects are switched by the camera effects on its object (BloomEffect,
/// DesaturateEffect in engine/packages/camera_effects.h).

#include "engine/core/component.h"
#include "engine/core/layer_mask.h"
#include "engine/math/math.h"
#include "engine/reflect/enum_names.h"
#include "engine/render/geometry.h"

#include <cstdint>
#include <vector>

namespace ridge {

template <typename T>
class TypeInfo;
class World;

/// What a camera does with its rect of the screen before drawing.
enum class CameraClear : std::uint8_t {
    Color,    ///< fill with backgroundColor and clear depth
    Depth,    ///< keep the colour drawn by earlier cameras, clear depth
    Nothing,  ///< keep both
};

/// Screen size assumed when no window (and no render system) reports one, in pixels.
inline constexpr Vec2 kDefaultScreenSize{1280, 720};

class Camera : public Behaviour {
public:
    /// Vertical field of view in degrees (perspective cameras), clamped to 1..179 when used.
    float fieldOfView = 60;
    /// Distance of the near clipping plane in metres (> 0).
    float nearClipPlane = 0.1f;
    /// Distance of the far clipping plane in metres (> nearClipPlane); what a view-distance
    /// setting changes.
    float farClipPlane = 1000;
    /// Drawing order among cameras: lower depth draws first.
    float depth = 0;
    /// Parallel projection instead of perspective.
    bool orthographic = false;
    /// Half the height of the view in metres (orthographic cameras).
    float orthographicSize = 5;
    /// How the camera's rect is cleared before drawing.
    CameraClear clearFlags = CameraClear::Color;
    /// Colour filled in by CameraClear::Color.
    Color backgroundColor{0.45f, 0.62f, 0.82f, 1};
    /// Layers drawn by this camera.
    LayerMask cullingMask = LayerMask::Everything();
    /// Part of the screen drawn into, normalised: x, y of the bottom-left corner, width, height.
    Vec4 rect{0, 0, 1, 1};
    Camera() = default;
    Camera(const Camera&) = default;

    static void Reflect(TypeInfo<Camera>& t);

    /// The main camera of `world`: the first enabled Camera (in scene order) on an active object
    /// tagged "MainCamera"; nullptr when there is none.
    static Camera* Main(const World& world);
    /// The main camera of the world being run (World::Current()); nullptr when none.
    static Camera* main();
    /// Every enabled camera on an active object, sorted by depth (stable in scene order).
    static std::vector<Camera*> AllEnabled(const World& world);

    /// Size of the whole screen the camera draws onto, in pixels.
    Vec2 ScreenSize() const;
    /// Width and height of the camera's rect in pixels (at least 1).
    float pixelWidth() const;
    float pixelHeight() const;
    /// pixelWidth / pixelHeight.
    float aspect() const;
    /// The near and far planes as used: near at least 1e-4 m, far beyond near.
    float UsedNear() const;
    float UsedFar() const;

    /// World to view space in OpenGL's convention (camera at the origin looking down -z).
    Mat4 ViewMatrix() const;
    /// View to clip space in OpenGL's convention (depth -1..1 between the clip planes).
    Mat4 ProjectionMatrix() const;

    /// Pixels from the screen's bottom-left corner; z is the depth along the camera's forward in
    /// metres (negative behind the camera). A point at the centre of view lands at the centre
    /// of the camera's rect.
    Vec3 WorldToScreen(Vec3 world) const;
    /// As WorldToScreen, x and y normalised 0..1 over the camera's rect.
    Vec3 WorldToViewport(Vec3 world) const;
    /// The world point seen at screen pixel (x, y) at depth z metres.
    Vec3 ScreenToWorld(Vec3 screen) const;
    /// The ray from the near plane through screen pixel (x, y) (bottom-left origin).
    Ray ScreenRay(Vec2 screen) const;
    /// The ray through viewport point (x, y), each 0..1 over the camera's rect.
    Ray ViewportRay(Vec2 viewport) const;
    /// True when a world point lies inside the view volume (between the clip planes and the
    /// edges of the view).
    bool IsInView(Vec3 world) const;

    /// Converts a pointer position (pixels, origin top-left, y down, as input events carry) to
    /// the camera's screen convention (origin bottom-left, y up) for a screen of `screenHeight`.
    static Vec2 ScreenFromPointer(Vec2 pointer, float screenHeight) {
        return {pointer.x, screenHeight - pointer.y};
    }

    void OnEnable() override;
    void OnDisable() override;

private:
    /// Camera-space point (x right, y up, z forward) of a world point.
    Vec3 ToCameraSpace(Vec3 world) const;
    /// Normalised device x, y (-1..1 over the rect) of a camera-space point; depth passes through.
    Vec3 Project(Vec3 cameraSpace) const;
    /// Camera-space direction (perspective) or offset (orthographic) through device point (x, y).
    Vec3 Unproject(Vec2 ndc, float distance) const;
};

}  // namespace ridge

RIDGE_ENUM_NAMES(ridge::CameraClear, "Color", "Depth", "Nothing");
