/*
 * Registers an inspector overlay, off at first, that draws the world's navigation mesh as lines.
 * Each time it is drawn it asks the navigation system for a fresh debug view, and it draws nothing
 * when there is no system or no mesh.
 */
#include "engine/nav/navigation_system.h"
#include "engine/platform/imgui/inspector.h"
#include "engine/platform/imgui/overlays.h"
#include "engine/render/render_system.h"

namespace ridge {

void AddNavigationOverlay(Inspector& inspector) {
    inspector.overlays.push_back(
        {"Navigation mesh", false, [](World& world, RenderSystem& rs) {
             const NavigationSystem* nav = world.System<NavigationSystem>();
             if (!nav || !nav->HasMesh()) return;
             const NavDebugView view = nav->DebugView();
             // Lifted a little so the lines are not buried in the ground they follow.
             const Vec3 lift{0, 0.05f, 0};
             for (const NavDebugEdge& e : view.edges)
                 rs.DrawLine(
                     e.a + lift, e.b + lift,
                     e.boundary ? Color{0.1f, 0.9f, 1.0f, 1} : Color{0.1f, 0.55f, 0.7f, 0.6f});
             for (const NavDebugLink& l : view.links) {
                 const Color c =
                     l.enabled ? Color{1.0f, 0.85f, 0.1f, 1} : Color{0.5f, 0.5f, 0.5f, 1};
                 // The raised middle bends the link into a tent shape: from (0,0,0) to (4,0,0) it
                 // peaks at (2,0.5,0).
                 const Vec3 mid = (l.start + l.end) * 0.5f + Vec3(0, 0.5f, 0);
                 rs.DrawLine(l.start + lift, mid, c);
                 rs.DrawLine(mid, l.end + lift, c);
                 rs.DrawWireSphere(l.start, l.radius, c);
                 // A sphere at the end marks a two-way link; a one-way link has one at its start
                 // only.
                 if (l.twoWay) rs.DrawWireSphere(l.end, l.radius, c);
             }
         }});
}

}  // namespace ridge
