#pragma once
// A world with a UI system and helpers that build canvases and rects in a line each.
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_types.h"

#include <gtest/gtest.h>

#include <string>

namespace ridge {

class UiFixture : public ::testing::Test {
protected:
    UiFixture() {
        RegisterUiTypes();
        ui = &InstallUi(world);
        ui->SetScreenSize({800, 600});
    }

    /// A root overlay canvas with a rect transform.
    Entity& MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0) {
        Entity& e = world.CreateEntity(name);
        e.Add<RectTransform>();
        e.Add<Canvas>().sortingOrder = sortingOrder;
        return e;
    }

    /// A rect under `parent` with point anchors at `anchor`, the given pivot, size and position.
    Entity& MakeRect(Entity& parent, const std::string& name, Vec2 anchor, Vec2 pivot, Vec2 size,
                     Vec2 position = {0, 0}) {
        Entity& e = world.CreateEntity(name, &parent.transform());
        auto& rt = e.Add<RectTransform>();
        rt.anchorMin = rt.anchorMax = anchor;
        rt.pivot = pivot;
        rt.sizeDelta = size;
        rt.anchoredPosition = position;
        return e;
    }

    /// A rect stretched over its parent with a margin on every side.
    Entity& MakeStretched(Entity& parent, const std::string& name, float margin = 0) {
        Entity& e = world.CreateEntity(name, &parent.transform());
        auto& rt = e.Add<RectTransform>();
        rt.anchorMin = {0, 0};
        rt.anchorMax = {1, 1};
        rt.sizeDelta = {-2 * margin, -2 * margin};
        return e;
    }

    /// A clickable button: an image with a Button.
    Button& MakeButton(Entity& parent, const std::string& name, Vec2 centre, Vec2 size) {
        Entity& e = MakeRect(parent, name, {0, 0}, {0.5f, 0.5f}, size, centre);
        e.Add<Image>();
        return e.Add<Button>();
    }

    /// Presses and releases pointer 0 at `at` and runs a frame.
    void Click(Vec2 at) {
        ui->PointerDown(0, at);
        ui->PointerUp(0, at);
        world.Frame(1.0 / 60);
    }

    World world;
    UiSystem* ui = nullptr;
};

}  // namespace ridge
