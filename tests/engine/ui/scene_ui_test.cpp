// A menu written as a scene file, loaded by the real loader: widgets, their layout fields and
// the calls bound to them come from the file, and clicks reach the bound methods.
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/audio_types.h"
#include "engine/ui/rect_transform.h"
#include "tests/support/sim_world.h"
#include "ui_fixture.h"

#include <string>
#include <vector>

namespace ridge {
namespace {

// Loads menus written as scene JSON into a SimWorld and checks what comes out: layout in screen
// pixels, clicks that end in method calls, a playing music source, and errors for faulty entries.
// UseUiAndAudio is handed to SimWorld as its module and supplies the type names and the clip that
// the scene text refers to. Calls bound in the file land in MenuProbe, which appends a line for
// each to the vector behind gHeard, so one comparison covers the calls, their arguments and their
// order.
std::vector<std::string>* gHeard = nullptr;

/// Stands in for a menu controller with a level button and a volume slider.
class MenuProbe : public Behaviour {
public:
    // The strings are what a scene's "method" entry must match; the C++ names can change freely.
    // The three methods take an int, a string and a float, so each argument type is converted
    // once.
    static void Reflect(TypeInfo<MenuProbe>& t) {
        t.method("cisloLevelu", &MenuProbe::Level)
            .method("nazevLevelu", &MenuProbe::Scene)
            .method("MusicVolume", &MenuProbe::Music);
    }
    void Level(int a) { Note("level " + std::to_string(a)); }
    void Scene(std::string a) { Note("scene " + a); }
    // The cast truncates: 0.75 gives 75, but a value a hair below it would give 74.
    void Music(float v) { Note("music " + std::to_string(static_cast<int>(v * 100))); }

private:
    // With no vector attached the line is dropped, so the probe also works in a test that does not
    // listen.
    static void Note(const std::string& s) {
        if (gHeard) gHeard->push_back(s);
    }
};

void UseUiAndAudio(SimWorld& sim) {
    RegisterUiTypes();
    RegisterAudioTypes();
    TypeRegistry::Register<MenuProbe>("MenuProbe");
    // Equal to the reference resolution in kMenu, so the canvas scale is 1 and sizes in the file
    // are screen pixels.
    InstallUi(sim.world()).SetScreenSize({960, 540});
    AudioSystem& audio = InstallAudio(sim.world());
    audio.AddClip(AudioClip::FromSamples("menu_loop", 1000, 1, std::vector<float>(2000, 0.1f)));
}

// The level button binds two calls to one click, the first without a "component" and the second
// naming it, so both forms are covered. The slider's call has no stored argument: "dynamic" passes
// on the new value.
const char* kMenu = R"({
  "objects": [
    {"name": "Menu", "components": [{"type": "MenuProbe"},
       {"type": "AudioSource", "fields": {"clip": "menu_loop", "loop": true,
                                         "ignoreMasterVolume": true, "volume": 0.4}}]},
    {"name": "Canvas", "components": [
       {"type": "RectTransform"},
       {"type": "Canvas", "fields": {"renderMode": "ScreenSpaceOverlay", "sortingOrder": 1}},
       {"type": "CanvasScaler", "fields": {"uiScaleMode": "ScaleWithScreenSize",
                                           "referenceResolution": [960, 540]}}],
     "children": [
       {"name": "Level 3", "components": [
          {"type": "RectTransform", "fields": {"anchorMin": [0, 1], "anchorMax": [0, 1],
             "pivot": [0, 1], "sizeDelta": [120, 60], "anchoredPosition": [20, -20]}},
          {"type": "Image", "fields": {"color": "#336699"}},
          {"type": "Button", "fields": {"onClick": [
             {"target": "Menu", "method": "cisloLevelu", "argument": 3},
             {"target": "Menu", "component": "MenuProbe", "method": "nazevLevelu",
              "argument": "3_Village"}]}}],
        "children": [
          {"name": "Label", "components": [
             {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1],
                                                  "sizeDelta": [0, 0]}},
             {"type": "Text", "fields": {"text": "Level 3 <color=yellow>★</color>",
                                         "alignment": "MiddleCenter", "fontSize": 20}}]}]},
       {"name": "Music", "components": [
          {"type": "RectTransform", "fields": {"anchorMin": [0.5, 0], "anchorMax": [0.5, 0],
             "pivot": [0.5, 0], "sizeDelta": [300, 30], "anchoredPosition": [0, 40]}},
          {"type": "Image"},
          {"type": "Slider", "fields": {"minValue": 0, "maxValue": 1, "value": 0.5,
             "onValueChanged": [{"target": "Menu", "method": "MusicVolume", "dynamic": true}]}}]}
     ]}
  ]
})";

TEST(SceneUi, AMenuFromAFileLaysOutAndCallsItsBoundMethods) {
    std::vector<std::string> heard;
    gHeard = &heard;
    SimWorld sim(SimWorldOptions().Module(UseUiAndAudio));
    auto op = sim.LoadSceneText(kMenu, "Menu");
    ASSERT_TRUE(sim.Errors().empty()) << sim.Errors().front();
    UiSystem& ui = *sim.world().System<UiSystem>();
    sim.Step();

    // The level button sits 20 px in from the top-left corner.
    const Rect button = sim.Get<RectTransform>("Canvas/Level 3").ScreenBounds();
    EXPECT_NEAR(button.x, 20, 1e-3);
    // With y pointing up, anchor and pivot at the top left and an offset of -20, the 60 px high
    // button spans y 460 to 520.
    EXPECT_NEAR(button.y + button.height, 540 - 20, 1e-3);
    // "Level 3 " is 8 characters and the star 1; the colour tags and the star's extra UTF-8 bytes
    // do not count.
    EXPECT_EQ(sim.Get<Text>("Canvas/Level 3/Label").CharacterCount(), 9);

    // Press and release at the same point, (80, 490), make a click.
    ui.PointerDown(0, button.center());
    ui.PointerUp(0, button.center());
    // The slider spans x 330..630 at the bottom; a press at its three-quarter point.
    ui.PointerDown(1, {555, 55});
    // (555 - 330) / 300 = 0.75, and y 55 is the middle of the slider's 40 to 70.
    ui.PointerUp(1, {555, 55});
    sim.Step();
    // The button's calls come in file order. The slider goes from 0.5 to 0.75 once, so press and
    // release together add a single line.
    EXPECT_EQ(heard, (std::vector<std::string>{"level 3", "scene 3_Village", "music 75"}));
    EXPECT_NEAR(sim.Get<Slider>("Canvas/Music").value(), 0.75f, 1e-5);

    // The music source came from the file and plays on its own volume.
    auto& music = sim.Get<AudioSource>("Menu");
    // Nothing in the test starts the source; it begins playing by itself after loading.
    EXPECT_TRUE(music.isPlaying());
    sim.world().System<AudioSystem>()->SetMasterVolume(0.1f);
    // "ignoreMasterVolume" keeps the gain at 0.4; with the master volume applied it would be 0.04.
    EXPECT_FLOAT_EQ(music.Gain(), 0.4f);
    gHeard = nullptr;
}

// Two canvases of the same sorting order on a 960 x 540 screen. In the HUD a pause panel comes
// after the play button it covers and holds its own resume button; a corner button of the HUD
// lies under the popup's button, since the popup canvas comes later in the file.
const char* kStack = R"({
  "objects": [
    {"name": "Menu", "components": [{"type": "MenuProbe"}]},
    {"name": "Hud", "components": [{"type": "RectTransform"}, {"type": "Canvas"}],
     "children": [
       {"name": "Play", "components": [
          {"type": "RectTransform", "fields": {"sizeDelta": [200, 100]}},
          {"type": "Image"},
          {"type": "Button", "fields": {"onClick": [
             {"target": "Menu", "method": "cisloLevelu", "argument": 1}]}}]},
       {"name": "Panel", "components": [
          {"type": "RectTransform", "fields": {"sizeDelta": [400, 300]}},
          {"type": "Image", "fields": {"color": [0, 0, 0, 0.8]}}],
        "children": [
          {"name": "Resume", "components": [
             {"type": "RectTransform", "fields": {"sizeDelta": [160, 60],
                                                  "anchoredPosition": [0, -100]}},
             {"type": "Image"},
             {"type": "Button", "fields": {"onClick": [
                {"target": "Menu", "method": "cisloLevelu", "argument": 2}]}}]}]},
       {"name": "Corner", "components": [
          {"type": "RectTransform", "fields": {"anchorMin": [1, 1], "anchorMax": [1, 1],
             "pivot": [1, 1], "sizeDelta": [100, 100]}},
          {"type": "Image"},
          {"type": "Button", "fields": {"onClick": [
             {"target": "Menu", "method": "cisloLevelu", "argument": 3}]}}]}]},
    {"name": "Popup", "components": [{"type": "RectTransform"}, {"type": "Canvas"}],
     "children": [
       {"name": "Ok", "components": [
          {"type": "RectTransform", "fields": {"anchorMin": [1, 1], "anchorMax": [1, 1],
             "pivot": [1, 1], "sizeDelta": [60, 60]}},
          {"type": "Image"},
          {"type": "Button", "fields": {"onClick": [
             {"target": "Menu", "method": "cisloLevelu", "argument": 4}]}}]}]}
  ]
})";

/// The graphic drawn last over a screen point among those the pointer can hit.
const Graphic* TopDrawnAt(UiSystem& ui, Vec2 at) {
    const std::vector<DrawItem> items = ui.CollectDrawables();
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        if (it->graphic->raycastTarget && QuadContains(it->corners, at)) return it->graphic;
    return nullptr;
}

TEST(SceneUi, WhatIsDrawnOnTopTakesTheClickInTheOrderOfTheScene) {
    std::vector<std::string> heard;
    gHeard = &heard;
    SimWorld sim(SimWorldOptions().Module(UseUiAndAudio));
    sim.LoadSceneText(kStack, "Stack");
    ASSERT_TRUE(sim.Errors().empty()) << sim.Errors().front();
    UiSystem& ui = *sim.world().System<UiSystem>();
    sim.Step();

    struct Case {
        Vec2 at;
        const char* heard;  // what a click there calls ("" for nothing)
    };
    const Case cases[] = {
        {{480, 270}, ""},         // the play button, under the panel
        {{480, 170}, "level 2"},  // the panel's own resume button
        {{880, 520}, "level 3"},  // the HUD's corner button
        {{940, 520}, "level 4"},  // the popup's button over it
        {{100, 100}, ""},         // nothing there
    };
    auto check = [&](const char* when) {
        for (const Case& c : cases) {
            heard.clear();
            EXPECT_EQ(ui.Raycast(c.at), TopDrawnAt(ui, c.at)) << when << " at " << c.at.x;
            ui.PointerDown(0, c.at);
            ui.PointerUp(0, c.at);
            sim.Step();
            EXPECT_EQ(heard.empty() ? "" : heard.front(), c.heard) << when << " at " << c.at.x;
        }
    };
    check("as loaded");
    // Switching the HUD canvas off and on again keeps its place below the popup.
    sim.Find("Hud").SetActive(false);
    sim.Step();
    sim.Find("Hud").SetActive(true);
    sim.Step();
    check("after the HUD was switched off and on");
    gHeard = nullptr;
}

// A menu canvas whose root carries the interface's sound source, and a loose canvas without
// one. Buttons are 100 x 60 along the bottom of a 960 x 540 screen, 120 px apart.
const char* kClicks = R"({
  "objects": [
    {"name": "Menu", "components": [{"type": "MenuProbe"}, {"type": "RectTransform"},
       {"type": "Canvas"}, {"type": "AudioSource", "fields": {"playOnAwake": false}}],
     "children": [
       {"name": "Sounded", "components": [
          {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0],
             "pivot": [0, 0], "sizeDelta": [100, 60], "anchoredPosition": [0, 0]}},
          {"type": "Image"},
          {"type": "Button", "fields": {"clickSound": "click", "onClick": [
             {"target": "Menu", "method": "cisloLevelu", "argument": 1}]}}]},
       {"name": "Silent", "components": [
          {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0],
             "pivot": [0, 0], "sizeDelta": [100, 60], "anchoredPosition": [120, 0]}},
          {"type": "Image"},
          {"type": "Button", "fields": {"onClick": [
             {"target": "Menu", "method": "cisloLevelu", "argument": 2}]}}]},
       {"name": "Locked", "components": [
          {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0],
             "pivot": [0, 0], "sizeDelta": [100, 60], "anchoredPosition": [240, 0]}},
          {"type": "Image"},
          {"type": "Button", "fields": {"clickSound": "click", "interactable": false,
             "onClick": [{"target": "Menu", "method": "cisloLevelu", "argument": 3}]}}]}]},
    {"name": "Loose", "components": [{"type": "RectTransform"}, {"type": "Canvas"}],
     "children": [
       {"name": "Orphan", "components": [
          {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0],
             "pivot": [0, 0], "sizeDelta": [100, 60], "anchoredPosition": [360, 0]}},
          {"type": "Image"},
          {"type": "Button", "fields": {"clickSound": "click", "onClick": [
             {"target": "Menu", "method": "cisloLevelu", "argument": 4}]}}]}]}
  ]
})";

TEST(SceneUi, AButtonSoundsItsClickOnTheInterfaceSourceOnlyWhenTheClickIsTaken) {
    std::vector<std::string> heard;
    gHeard = &heard;
    SimWorld sim(SimWorldOptions().Module([](SimWorld& s) {
        UseUiAndAudio(s);
        s.world().System<AudioSystem>()->AddClip(
            AudioClip::FromSamples("click", 1000, 1, std::vector<float>(100, 0.2f)));
    }));
    sim.LoadSceneText(kClicks, "Clicks");
    ASSERT_TRUE(sim.Errors().empty()) << sim.Errors().front();
    UiSystem& ui = *sim.world().System<UiSystem>();
    auto& source = sim.Get<AudioSource>("Menu");
    sim.Step();

    struct Case {
        Vec2 at;
        const char* heard;  // the call the click makes ("" for none)
        int sounds;         // one-shots on the menu's source after the click
    };
    const Case cases[] = {
        {{50, 30}, "level 1", 1},   // a button with a click sound
        {{170, 30}, "level 2", 0},  // a button without one stays silent
        {{290, 30}, "", 0},         // not interactable: no click, no sound
        {{410, 30}, "level 4", 0},  // no source above it: clicks, warns, plays nothing
    };
    for (const Case& c : cases) {
        heard.clear();
        ui.PointerDown(0, c.at);
        ui.PointerUp(0, c.at);
        sim.Step();
        EXPECT_EQ(heard.empty() ? "" : heard.front(), c.heard) << "at " << c.at.x;
        EXPECT_EQ(source.oneShotCount(), c.sounds) << "at " << c.at.x;
        sim.StepSeconds(0.2);  // the 0.1 s click has ended
    }
    EXPECT_EQ(sim.log().Count("has no enabled AudioSource", LogLevel::Warn), 1);

    // A click from code sounds the same way.
    sim.Get<Button>("Menu/Sounded").Press();
    EXPECT_EQ(source.oneShotCount(), 1);
    gHeard = nullptr;
}

// One scene holds three mistakes: a call with both "argument" and "object", a target that does not
// exist, and an unknown clip. Finding all of them shows that loading goes on past the first.
TEST(SceneUi, MistakesInBoundCallsAreReportedWithTheirPlace) {
    SimWorld sim(SimWorldOptions().Module(UseUiAndAudio));
    sim.LoadSceneText(R"({"objects": [
      {"name": "Menu"},
      {"name": "B", "components": [{"type": "Button", "fields": {"onClick": [
         {"target": "Menu", "method": "x", "argument": 1, "object": "Menu"},
         {"target": "Nowhere", "method": "x"}]}},
         {"type": "AudioSource", "fields": {"clip": "no_such_clip"}}]}]})",
                      "Broken");
    const auto errors = sim.Errors();
    // Joined into one text so that the checks do not depend on the order of the errors, and a
    // failure prints them all.
    std::string all;
    for (const auto& e : errors)
        all += e + "\n";
    EXPECT_NE(all.find("onClick"), std::string::npos) << all;
    EXPECT_NE(all.find("one of \"argument\", \"object\" and \"dynamic\""), std::string::npos)
        << all;
    EXPECT_NE(all.find("Nowhere"), std::string::npos) << all;
    // Counts log entries, so a second report of the same missing clip fails the test.
    EXPECT_EQ(sim.log().Count("no_such_clip", LogLevel::Error), 1)
        << "reported once, with its place";
    EXPECT_NE(all.find("field 'clip'"), std::string::npos) << all;
}

}  // namespace
}  // namespace ridge
