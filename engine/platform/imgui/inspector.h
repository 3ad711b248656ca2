#pragma once
/// The developer inspector (F1 in a window): the object tree, the selected object's components
/// and their fields through the type registry (editable for the common field types), overlays
/// drawn into the 3D view (renderer bounds, physics colliders, the navigation mesh), and the
/// frame time. Drawn with Dear ImGui; private to the platform layer.

#include "engine/core/ref.h"
#include "engine/core/world.h"
#include "engine/render/render_backend.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ridge {

class Component;
class Entity;
class RenderSystem;

/// Timings of one frame, for the inspector's frame-time display.
struct FrameStats {
    /// Real seconds the whole frame took (world, drawing, swap).
    double frameMs = 0;
    /// CPU milliseconds of the render phase.
    double renderMs = 0;
    /// What the backend drew.
    RenderCounters counters;
};

/// A debug drawing the inspector can switch on: it adds lines to the render system each frame.
struct InspectorOverlay {
    std::string name;
    bool on = false;
    std::function<void(World&, RenderSystem&)> draw;
};

class Inspector {
public:
    Inspector();
    ~Inspector();
    Inspector(const Inspector&) = delete;
    Inspector& operator=(const Inspector&) = delete;

    /// Whether the inspector window is shown (F1 switches).
    bool visible = false;
    /// Overlays listed under "Overlays"; physics and navigation add theirs when present.
    std::vector<InspectorOverlay> overlays;

    /// Records the last frame's timings (call every frame, shown or not).
    void Record(const FrameStats& stats);
    /// Draws the inspector window into the current ImGui frame (nothing when hidden).
    void Draw(World& world);
    /// Adds the enabled overlays' lines for the next rendered frame.
    void DrawOverlays(World& world, RenderSystem& render);
    /// Shows this object's components (nullptr: none).
    void Select(Entity* e) { selected_ = e; }
    Entity* selected() const { return selected_.Get(); }

private:
    void DrawTree(Transform& t);
    void DrawSelected(Entity& e);
    void DrawComponent(Component& c, int index);
    void DrawStats();

    /// Text boxes of fields edited as scene-file text, by ImGui id.
    struct EditBuffers;
    std::unique_ptr<EditBuffers> edits_;
    Ref<Entity> selected_;
    std::array<float, 120> frameHistory_{};
    int historyNext_ = 0;
    FrameStats last_;
};

/// Adds the overlay that draws every enabled renderer's bounds.
void AddRendererBoundsOverlay(Inspector& inspector);

}  // namespace ridge
