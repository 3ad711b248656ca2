/*
 * Registers cameras with the render system and converts points between world, camera, device,
 * viewport and screen coordinates. Going out, a world point is moved into camera space, projected
 * to -1..1, then scaled to the viewport and to the camera's rect in pixels; picking runs the same
 * steps backwards and ends in a world point or ray. Field values are made finite and clamped where
 * they are used, leaving the fields themselves unchanged. The matrices and the point conversions
 * apply the same limits, so both must change together for picking to match drawing.
 */
#include "engine/render/camera.h"

#include "engine/core/entity.h"
#include "engine/core/world.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/render_system.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace ridge {

void Camera::Reflect(TypeInfo<Camera>& t) {
    t.field("fieldOfView", &Camera::fieldOfView)
        .field("nearClipPlane", &Camera::nearClipPlane)
        .field("farClipPlane", &Camera::farClipPlane)
        .field("depth", &Camera::depth)
        .field("orthographic", &Camera::orthographic)
        .field("orthographicSize", &Camera::orthographicSize)
        .field("clearFlags", &Camera::clearFlags)
        .field("backgroundColor", &Camera::backgroundColor)
        .field("cullingMask", &Camera::cullingMask)
        .field("rect", &Camera::rect);
}

void Camera::OnEnable() {
    // A world without a render system is valid: the camera then goes unregistered and AllEnabled
    // finds it by scanning.
    if (RenderSystem* rs = world().System<RenderSystem>()) rs->Add(*this);
}

void Camera::OnDisable() {
    if (RenderSystem* rs = world().System<RenderSystem>()) rs->Remove(*this);
}

Camera* Camera::Main(const World& world) {
    for (Entity* e : world.FindAllWithTag("MainCamera"))
        for (Camera* c : e->GetAll<Camera>())
            if (c->enabled()) return c;
    return nullptr;
}

Camera* Camera::main() {
    World* w = World::Current();
    return w ? Main(*w) : nullptr;
}

std::vector<Camera*> Camera::AllEnabled(const World& world) {
    // The render system's list is returned as it is; the scan and sort below serve worlds that
    // have none.
    if (RenderSystem* rs = world.System<RenderSystem>()) return rs->Cameras();
    std::vector<Camera*> out;
    world.ForEachEntity([&](Entity& e) {
        if (!e.activeInHierarchy()) return;
        for (Camera* c : e.GetAll<Camera>())
            if (c->enabled()) out.push_back(c);
    });
    // Stable, so cameras of equal depth keep the order in which the scan met them.
    std::stable_sort(out.begin(), out.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return out;
}

Vec2 Camera::ScreenSize() const {
    if (RenderSystem* rs = world().System<RenderSystem>()) return rs->screenSize();
    return kDefaultScreenSize;
}

namespace {
// Applied before clamping because comparisons with NaN are false, which would let it slip through
// or make the result depend on argument order.
float Finite(float v, float fallback) { return std::isfinite(v) ? v : fallback; }
}  // namespace

float Camera::pixelWidth() const {
    // With a 1280 pixel screen and a rect width of 0.5 this gives 640. The floor of 1 keeps
    // aspect() and the pixel-to-viewport division away from zero.
    return std::max(1.0f, ScreenSize().x * math::Clamp01(Finite(rect.z, 1)));
}

float Camera::pixelHeight() const {
    return std::max(1.0f, ScreenSize().y * math::Clamp01(Finite(rect.w, 1)));
}

float Camera::aspect() const { return pixelWidth() / pixelHeight(); }

float Camera::UsedNear() const { return std::max(1e-4f, Finite(nearClipPlane, 0.1f)); }

float Camera::UsedFar() const {
    const float n = UsedNear();
    // Keeps the depth range from collapsing: near 0.1 forces far to at least 0.1002. The factor
    // matters for a large near plane, the added constant for a tiny one.
    return std::max(n * 1.001f + 1e-4f, Finite(farClipPlane, 1000));
}

Vec3 Camera::ToCameraSpace(Vec3 world) const {
    const Transform& t = transform();
    // The position is subtracted before the rotation is undone; scale takes no part.
    return glm::inverse(t.rotation()) * (world - t.position());
}

Mat4 Camera::ViewMatrix() const {
    const Transform& t = transform();
    // Camera space of the game looks along +z; OpenGL's looks along -z: flip z.
    const Mat4 toCamera =
        glm::mat4_cast(glm::inverse(t.rotation())) * glm::translate(Mat4(1.0f), -t.position());
    // The product applies right to left, so the flip comes last: a point 5 m ahead has z = 5 in
    // camera space and -5 here.
    return glm::scale(Mat4(1.0f), Vec3(1, 1, -1)) * toCamera;
}

Mat4 Camera::ProjectionMatrix() const {
    const float n = UsedNear(), f = UsedFar();
    if (orthographic) {
        // The minimum half height stops the box from having no extent, which would divide by zero
        // in the projection.
        const float h = std::max(1e-4f, Finite(orthographicSize, 5));
        const float w = h * aspect();
        return glm::ortho(-w, w, -h, h, n, f);
    }
    // Limited because the tangent of the half angle is zero at 0 degrees and unbounded at 180.
    const float fov = math::Clamp(Finite(fieldOfView, 60), 1.0f, 179.0f);
    return glm::perspective(fov * math::kDeg2Rad, aspect(), n, f);
}

Vec3 Camera::Project(Vec3 p) const {
    const float d = p.z;
    if (orthographic) {
        const float h = std::max(1e-4f, Finite(orthographicSize, 5));
        return {p.x / (h * aspect()), p.y / h, d};
    }
    const float fov = math::Clamp(Finite(fieldOfView, 60), 1.0f, 179.0f);
    const float tanHalf = std::tan(fov * 0.5f * math::kDeg2Rad);
    // A point on the camera plane has no projection; keep it finite and far off screen.
    const float z = std::fabs(d) < 1e-6f ? (d < 0 ? -1e-6f : 1e-6f) : d;
    // Behind the camera z is negative, so x and y come out mirrored; callers must look at the
    // returned depth as well. At 60 degrees, y = 1 and z = 2 give about 0.87.
    return {p.x / (z * tanHalf * aspect()), p.y / (z * tanHalf), d};
}

Vec3 Camera::Unproject(Vec2 ndc, float distance) const {
    if (orthographic) {
        const float h = std::max(1e-4f, Finite(orthographicSize, 5));
        return {ndc.x * h * aspect(), ndc.y * h, distance};
    }
    const float fov = math::Clamp(Finite(fieldOfView, 60), 1.0f, 179.0f);
    const float tanHalf = std::tan(fov * 0.5f * math::kDeg2Rad);
    // The vector has z = 1 before scaling, so distance is depth along forward, not length along
    // the ray. This undoes Project.
    return Vec3(ndc.x * tanHalf * aspect(), ndc.y * tanHalf, 1) * distance;
}

Vec3 Camera::WorldToViewport(Vec3 world) const {
    const Vec3 ndc = Project(ToCameraSpace(world));
    return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, ndc.z};
}

Vec3 Camera::WorldToScreen(Vec3 world) const {
    const Vec3 v = WorldToViewport(world);
    const Vec2 screen = ScreenSize();
    // For a rect starting at 0.5 and 0.5 wide on a 1280 pixel screen, the viewport centre lands at
    // 640 + 0.5 * 640 = 960.
    return {screen.x * math::Clamp01(rect.x) + v.x * pixelWidth(),
            screen.y * math::Clamp01(rect.y) + v.y * pixelHeight(), v.z};
}

namespace {
Vec2 ToNdc(const Camera& c, Vec2 screen) {
    const Vec2 size = c.ScreenSize();
    // Reverses WorldToScreen: with that same rect, pixel 960 gives (960 - 640) / 640 = 0.5, which
    // becomes 0 in device coordinates.
    const float vx = (screen.x - size.x * math::Clamp01(c.rect.x)) / c.pixelWidth();
    const float vy = (screen.y - size.y * math::Clamp01(c.rect.y)) / c.pixelHeight();
    return {vx * 2 - 1, vy * 2 - 1};
}
}  // namespace

Vec3 Camera::ScreenToWorld(Vec3 screen) const {
    const Vec3 local = Unproject(ToNdc(*this, {screen.x, screen.y}), screen.z);
    const Transform& t = transform();
    return t.position() + t.rotation() * local;
}

Ray Camera::ViewportRay(Vec2 viewport) const {
    const Vec2 ndc{viewport.x * 2 - 1, viewport.y * 2 - 1};
    const Transform& t = transform();
    const float n = UsedNear();
    const Vec3 onNear = Unproject(ndc, n);
    // Parallel projection: the viewport point shifts the origin, while the direction is the same
    // for all rays.
    if (orthographic) return Ray(t.position() + t.rotation() * onNear, t.forward());
    // The offset from the camera to the near plane point also serves as the direction, so the ray
    // extends the line from the camera through that point.
    return Ray(t.position() + t.rotation() * onNear, t.rotation() * onNear);
}

Ray Camera::ScreenRay(Vec2 screen) const {
    const Vec2 ndc = ToNdc(*this, screen);
    return ViewportRay({ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f});
}

bool Camera::IsInView(Vec3 world) const {
    const Vec3 ndc = Project(ToCameraSpace(world));
    // The depth test is needed beside the edge tests, since a mirrored point behind the camera can
    // still have x and y within -1..1. Points exactly on a boundary count as in view.
    return ndc.z >= UsedNear() && ndc.z <= UsedFar() && std::fabs(ndc.x) <= 1 &&
           std::fabs(ndc.y) <= 1;
}

}  // namespace ridge
