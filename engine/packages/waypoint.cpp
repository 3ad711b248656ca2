/*
 * Keeps the per-frame state of waypoint markers and answers the opacity and lookup questions
 * needed to draw them. Each waypoint counts down its timer and measures its distance to the camera
 * chosen by the world's WaypointSettings. StyleAlpha and DistanceFalloff are separate factors, and
 * nothing here combines them.
 */
#include "engine/packages/waypoint.h"

#include "engine/core/entity.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

#include <algorithm>
#include <cmath>

namespace ridge {

void Waypoint::Reflect(TypeInfo<Waypoint>& t) {
    // distance is not registered, since OnUpdate recomputes it.
    t.field("icon", &Waypoint::icon)
        .field("tint", &Waypoint::tint)
        .field("label", &Waypoint::label)
        .field("fontColor", &Waypoint::fontColor)
        .field("style", &Waypoint::style)
        .field("pulseRate", &Waypoint::pulseRate)
        .field("timer", &Waypoint::timer)
        .field("timerRunning", &Waypoint::timerRunning);
}

void Waypoint::OnUpdate() {
    if (timerRunning && timer > 0) timer = std::max(0.0f, timer - Time::deltaTime());
    // The reference is cached because Find walks the entities; while none is found, the search
    // repeats each update. Without settings or a camera, distance keeps its last value.
    if (!settings_) settings_ = Ref<WaypointSettings>(WaypointSettings::Find(world()));
    if (const WaypointSettings* settings = settings_.Get())
        if (const Entity* cam = settings->Camera())
            distance = glm::length(WorldPosition() - cam->transform().position());
}

float Waypoint::StyleAlpha(double seconds) const {
    switch (style) {
        case WaypointStyle::Off:
            return 0;
        case WaypointStyle::Normal:
            return 1;
        case WaypointStyle::Pulsing: {
            // At a pulseRate of 1 the alpha is 0.5 at 0 s, 1 at 0.25 s and 0 at 0.75 s. A rate of
            // 0 holds it at 0.5.
            const double phase = 2.0 * 3.14159265358979323846 * pulseRate * seconds;
            return static_cast<float>(0.5 + 0.5 * std::sin(phase));
        }
    }
    return 1;
}

Vec3 Waypoint::WorldPosition() const { return transform().position(); }

void WaypointSettings::Reflect(TypeInfo<WaypointSettings>& t) {
    t.field("camera", &WaypointSettings::camera)
        .field("offScreenStyle", &WaypointSettings::offScreenStyle)
        .field("safeMargin", &WaypointSettings::safeMargin)
        .field("compassSize", &WaypointSettings::compassSize)
        .field("fadeStart", &WaypointSettings::fadeStart)
        .field("fadeEnd", &WaypointSettings::fadeEnd)
        .field("minAlpha", &WaypointSettings::minAlpha);
}

float WaypointSettings::DistanceFalloff(float metres) const {
    const float lo = std::clamp(minAlpha, 0.0f, 1.0f);
    if (!(metres > fadeStart)) return 1;  // NaN distances count as near
    // An empty or reversed fade range becomes a hard step to the minimum, which also keeps the
    // division below from a zero divisor.
    if (!(fadeEnd > fadeStart) || metres >= fadeEnd) return lo;
    const float f = (metres - fadeStart) / (fadeEnd - fadeStart);
    // With the defaults, 125 m gives f = 0.5 and an opacity of 1 - 0.75 * 0.5 = 0.625.
    return 1 + (lo - 1) * f;
}

Entity* WaypointSettings::Camera() const {
    if (Entity* e = camera.Get()) return e;
    return world().FindWithTag("MainCamera");
}

WaypointSettings* WaypointSettings::Find(const World& world) {
    WaypointSettings* found = nullptr;
    world.ForEachEntity([&](Entity& e) {
        // The walk has no early exit, so later entities are skipped once one has matched.
        if (found || !e.activeInHierarchy()) return;
        if (auto* s = e.Get<WaypointSettings>(); s && s->enabled()) found = s;
    });
    return found;
}

// Filters on active and enabled but not on style, so waypoints set to Off are included. The
// pointers are non-owning and last only as long as their components.
std::vector<Waypoint*> WaypointSettings::Waypoints(const World& world) {
    std::vector<Waypoint*> out;
    world.ForEachEntity([&](Entity& e) {
        if (!e.activeInHierarchy()) return;
        for (Waypoint* w : e.GetAll<Waypoint>())
            if (w->enabled()) out.push_back(w);
    });
    return out;
}

}  // namespace ridge
