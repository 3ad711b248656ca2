#pragma once
/// Waypoint markers: the records of points of interest (icon, tint, label, font colour, display
/// style, distance, timer) and the scene's marker settings (camera, off-screen style, safe
/// margin, compass size, distance fall-off). The HUD widgets that draw them read these.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/math.h"
#include "engine/reflect/enum_names.h"
#include "engine/reflect/type_registry.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ridge {

class Entity;
class World;
class WaypointSettings;

/// How a waypoint is shown.
enum class WaypointStyle : std::uint8_t {
    Off = 0,      ///< not shown (alpha 0)
    Normal = 1,   ///< shown steadily (alpha 1)
    Pulsing = 2,  ///< alpha swings between 0 and 1 at `pulseRate`
};

/// How a marker whose point is off screen is placed.
enum class OffScreenStyle : std::uint8_t {
    Compass = 0,  ///< on a ring around the screen centre, in the point's direction
    Clamp = 1,    ///< at the screen position clamped into the safe margin
};

/// A point of interest: put it on the object the marker points at.
class Waypoint : public Behaviour {
public:
    /// Name of the icon texture.
    std::string icon;
    /// Colour the icon and the off-screen arrow are tinted with.
    Color tint;
    /// Text shown with the marker.
    std::string label;
    Color fontColor;
    WaypointStyle style = WaypointStyle::Normal;
    /// Pulses per second of the Pulsing style.
    float pulseRate = 1;
    /// Distance (m) from the marker camera, updated every frame.
    float distance = 0;
    /// Seconds shown by the marker's timer; counts down to 0 in game time while timerRunning.
    float timer = 0;
    bool timerRunning = false;

    static void Reflect(TypeInfo<Waypoint>& t);

    void OnUpdate() override;
    /// Opacity of the style at game time `seconds`, 0..1.
    float StyleAlpha(double seconds) const;
    /// The point the marker shows (the object's world position).
    Vec3 WorldPosition() const;

private:
    Ref<WaypointSettings> settings_;  // found on first use
};

/// The marker settings of a scene (one per scene; the first found is used).
class WaypointSettings : public Behaviour {
public:
    /// Camera the markers are projected with; empty: the object tagged "MainCamera".
    Ref<Entity> camera;
    OffScreenStyle offScreenStyle = OffScreenStyle::Clamp;
    /// Fraction of the screen kept clear at each edge, 0..0.5.
    float safeMargin = 0.1f;
    /// Radius of the compass ring as a fraction of the screen height.
    float compassSize = 0.4f;
    /// Distance fall-off: full opacity up to fadeStart (m), falling linearly to minAlpha at
    /// fadeEnd (m) and beyond.
    float fadeStart = 50;
    float fadeEnd = 200;
    float minAlpha = 0.25f;

    static void Reflect(TypeInfo<WaypointSettings>& t);

    /// Opacity for a waypoint at `metres` from the camera, minAlpha..1.
    float DistanceFalloff(float metres) const;
    /// The camera object in use, or nullptr.
    Entity* Camera() const;

    /// The first live settings of the world, or nullptr.
    static WaypointSettings* Find(const World& world);
    /// Every live waypoint of the world, in scene order.
    static std::vector<Waypoint*> Waypoints(const World& world);
};

}  // namespace ridge

RIDGE_ENUM_NAMES(ridge::WaypointStyle, "Off", "Normal", "Pulsing");
RIDGE_ENUM_NAMES(ridge::OffScreenStyle, "Compass", "Clamp");
