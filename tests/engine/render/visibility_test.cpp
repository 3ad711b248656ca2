// Render system without a window: renderers' visibility and its callbacks, bounds, materials.
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/world.h"
#include "engine/platform/device_screenshot.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace ridge {
namespace {

/// Records what OnVisibilityChanged told it.
class VisibilityProbe : public Behaviour {
public:
    // Keeps the reports in the order they arrive, so a test can compare the whole sequence. A
    // repeated or missing call then fails the test just as a wrong value does.
    void OnVisibilityChanged(bool visible) override { calls.push_back(visible); }
    std::vector<bool> calls;
};

// Gives each test a fresh world with the render system installed and one main camera. The camera's
// transform is left at its default, from which it looks along +z: a box at z = 10 counts as in
// view and one at z = -10 as behind it. Tests change the scene, run a frame and then read the
// renderers, because visibility is worked out during the frame and not when an object moves.
class VisibilityTest : public ::testing::Test {
protected:
    // The system is installed before any entity exists, so the components made by these tests come
    // to a world that already renders. The opposite order has its own test further down, with a
    // separate world.
    VisibilityTest() : render(InstallRender(world)) {
        Entity& c = world.CreateEntity("Main Camera");
        c.tag = "MainCamera";
        cam = &c.Add<Camera>();
        // The far plane is set here instead of being left at its default because the clip test
        // depends on the number: 10 is within it and 150 is past it.
        cam->farClipPlane = 100;
    }
    // Makes a box-shaped mesh with a renderer, centred on `at`. No frame runs here, so the caller
    // can still set colour, texture or extra components before the renderer is first looked at.
    Entity& Box(const char* name, Vec3 at, Vec3 size = {1, 1, 1}) {
        Entity& e = world.CreateEntity(name);
        e.transform().SetPosition(at);
        MeshFilter& f = e.Add<MeshFilter>();
        f.shape = MeshShape::Box;
        f.size = size;
        e.Add<MeshRenderer>();
        return e;
    }
    // Has to stay declared above `render`: members are initialised in declaration order, and the
    // constructor passes this world to InstallRender to get that reference.
    World world;
    RenderSystem& render;
    Camera* cam = nullptr;
};

TEST_F(VisibilityTest, VisibilityFollowsTheViewAndIsReportedOnChange) {
    Entity& box = Box("Crate", {0, 0, 10});
    auto& probe = box.Add<VisibilityProbe>();
    auto* r = box.Get<MeshRenderer>();
    EXPECT_FALSE(r->isVisible());  // nothing rendered yet
    world.Frame(1.0 / 60);
    EXPECT_TRUE(r->isVisible());
    EXPECT_EQ(probe.calls, std::vector<bool>{true});
    // Nothing moves during these three frames, so the box stays visible and the list must still
    // hold the single entry from the first frame.
    world.Frames(3);
    EXPECT_EQ(probe.calls.size(), 1u);  // only changes are reported

    box.transform().SetPosition({0, 0, -10});  // behind the camera
    world.Frame(1.0 / 60);
    EXPECT_FALSE(r->isVisible());
    EXPECT_EQ(probe.calls, (std::vector<bool>{true, false}));

    // The box goes from one hidden place to another, so this frame brings no report. That is why
    // the final list has one false for two hidden frames: true, false, true.
    box.transform().SetPosition({0, 0, 150});  // beyond the far clip of 100
    world.Frame(1.0 / 60);
    EXPECT_FALSE(r->isVisible());
    // The box is not touched here. A change on the camera alone must be enough to bring it back
    // into view and to raise the callback on the next frame.
    cam->farClipPlane = 200;  // the view distance setting raised
    world.Frame(1.0 / 60);
    EXPECT_TRUE(r->isVisible());
    EXPECT_EQ(probe.calls, (std::vector<bool>{true, false, true}));
}

TEST_F(VisibilityTest, BoundsReachIntoViewEvenWhenTheCentreIsOutside) {
    // A long wall whose centre is far to the side but whose end crosses the view.
    Entity& wall = Box("Wall", {30, 0, 10}, {50, 2, 1});
    // The wall is 50 long and centred on x = 30, so it spans 30 - 25 = 5 to 30 + 25 = 55. At a
    // depth of 10 the end at x = 5 is in view while the centre at x = 30 is not, so testing the
    // centre point alone would hide it.
    world.Frame(1.0 / 60);
    EXPECT_TRUE(wall.Get<MeshRenderer>()->isVisible());
    // Taken by value, so these numbers stay those of the unrotated wall whatever happens to the
    // transform below.
    const RenderBounds b = wall.Get<MeshRenderer>()->bounds();
    EXPECT_NEAR(b.min().x, 5, 1e-4f);
    EXPECT_NEAR(b.max().x, 55, 1e-4f);
    // Rolled a quarter turn, the wall now stands upright, wholly to the right of the view.
    wall.transform().SetEulerAngles({0, 0, 90});
    // A quarter turn about z swaps the x and y extents: 50 by 2 becomes 2 by 50. The wall then
    // covers x from 29 to 31, and the end that reached into view is gone. Bounds that ignored the
    // rotation would still report it as visible.
    world.Frame(1.0 / 60);
    EXPECT_NEAR(wall.Get<MeshRenderer>()->bounds().size().y, 50, 1e-3f);
    EXPECT_NEAR(wall.Get<MeshRenderer>()->bounds().size().x, 2, 1e-3f);
    EXPECT_FALSE(wall.Get<MeshRenderer>()->isVisible());
}

TEST_F(VisibilityTest, HiddenWhenNoCameraSeesIt) {
    Entity& box = Box("Crate", {0, 0, 10});
    auto& probe = box.Add<VisibilityProbe>();
    world.Frame(1.0 / 60);
    ASSERT_TRUE(box.Get<MeshRenderer>()->isVisible());

    // One change to the scene and the visibility expected after the next frame. The steps run in
    // order on the same world, and each one starts from the state the one before it left, so they
    // can't be reordered freely.
    struct Step {
        const char* what;
        std::function<void()> act;
        bool visible;
    };
    Entity& side = world.CreateEntity("Side camera");
    side.transform().SetPosition({0, 0, 20});  // looks away from the crate
    // Added switched off, so that the first step leaves the world with no enabled camera at all.
    // The second step then turns this one on to show that an enabled camera is not enough: it has
    // to face the crate.
    side.Add<Camera>().SetEnabled(false);
    // The side camera stays on from the second step to the end. The later steps therefore also
    // check that a camera which doesn't see the crate has no say in the result.
    const Step steps[] = {
        {"main camera off", [&] { cam->SetEnabled(false); }, false},
        {"a camera looking away", [&] { side.Get<Camera>()->SetEnabled(true); }, false},
        {"main camera on again", [&] { cam->SetEnabled(true); }, true},
        {"layer culled",
         [&] {
             // The crate stays on layer 5 from here on. The next step brings it back by restoring
             // the camera's mask, not by moving the crate to its old layer.
             box.SetLayer(5);
             cam->cullingMask = LayerMask::Everything().Without(5);
         },
         false},
        {"layer drawn", [&] { cam->cullingMask = LayerMask::Everything(); }, true},
        {"renderer off", [&] { box.Get<MeshRenderer>()->SetEnabled(false); }, false},
        {"renderer on", [&] { box.Get<MeshRenderer>()->SetEnabled(true); }, true},
    };
    // Starts with the true reported by the frame above. Values are appended only when they differ
    // from the last one, which mirrors how the callback works: the seven steps add six entries,
    // because the second step leaves the crate hidden as it was.
    std::vector<bool> expected{true};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        world.Frame(1.0 / 60);
        EXPECT_EQ(box.Get<MeshRenderer>()->isVisible(), s.visible);
        if (expected.back() != s.visible) expected.push_back(s.visible);
    }
    // Covers the switched-off renderer too: the probe is a separate component on the same entity
    // and must hear of that change like the others.
    EXPECT_EQ(probe.calls, expected);
}

TEST_F(VisibilityTest, CallbackThatDestroysItsObjectIsSafe) {
    class SelfDestruct : public Behaviour {
    public:
        // Destroys the entity while the render system is in the middle of reporting changes, so
        // whatever it walks through at that point has to cope with an object going away.
        void OnVisibilityChanged(bool) override { world().Destroy(entity()); }
    };
    Entity& a = Box("A", {0, 0, 10});
    a.Add<SelfDestruct>();
    // B stands beside A and becomes visible in the same frame. Its single report must arrive even
    // though A destroys itself during the same round.
    Entity& b = Box("B", {1, 0, 10});
    auto& probe = b.Add<VisibilityProbe>();
    // The frames after the first would show whether the system still works with the destroyed
    // renderer, or reports B a second time.
    world.Frames(3);
    EXPECT_EQ(world.Find("A"), nullptr);
    EXPECT_EQ(probe.calls, std::vector<bool>{true});
}

TEST_F(VisibilityTest, ComponentsMadeBeforeTheSystemArePickedUp) {
    // A world of its own is needed here, since the fixture's world already has its render system
    // before a test body starts.
    World w;
    Entity& c = w.CreateEntity("Cam");
    c.Add<Camera>();
    Entity& e = w.CreateEntity("Crate");
    e.transform().SetPosition({0, 0, 5});
    e.Add<MeshFilter>().shape = MeshShape::Sphere;
    e.Add<MeshRenderer>();
    e.Add<Light>();
    // Installed only after the camera, renderer and light exist, so the system must find them in
    // the world instead of hearing about them as they are added.
    RenderSystem& rs = InstallRender(w);
    EXPECT_EQ(&InstallRender(w), &rs);  // installing twice keeps the first
    EXPECT_EQ(rs.Cameras().size(), 1u);
    EXPECT_EQ(rs.Lights().size(), 1u);
    w.Frame(1.0 / 60);
    EXPECT_TRUE(e.Get<MeshRenderer>()->isVisible());
    // One camera and one frame give one view. Views are counted even though no draw calls follow,
    // which lets a test without a window check that the camera was processed.
    EXPECT_EQ(rs.backend().counters().views, 1);
    EXPECT_EQ(rs.backend().counters().drawCalls, 0);  // without a window nothing is submitted
}

TEST_F(VisibilityTest, OwnMaterialIsACopyAndTheSharedOneIsShared) {
    Entity& a = Box("A", {0, 0, 10});
    Entity& b = Box("B", {1, 0, 10});
    // Set before the material is first asked for, because that first request builds it from the
    // renderer's own fields.
    a.Get<MeshRenderer>()->color = {1, 0, 0, 1};
    auto* ra = a.Get<MeshRenderer>();
    auto* rb = b.Get<MeshRenderer>();
    EXPECT_EQ(ra->sharedMaterial()->color, (Color{1, 0, 0, 1}));  // made from the fields

    auto stone = std::make_shared<Material>();
    stone->color = {0.5f, 0.5f, 0.5f, 1};
    ra->SetSharedMaterial(stone);
    rb->SetSharedMaterial(stone);
    // Written through the test's own pointer after both renderers were given the material. Had
    // SetSharedMaterial copied it, B would still show the old emission.
    stone->emission = {2, 0, 2, 1};  // a change of the shared material shows on both
    EXPECT_EQ(rb->sharedMaterial()->emission, (Color{2, 0, 2, 1}));

    // Asking for material() is what splits A off: it gets a copy of the stone material, and from
    // then on its sharedMaterial() returns that copy. Stone and B keep the grey. Code that only
    // wants to read should use sharedMaterial(), which makes no such copy.
    ra->material().color = {0, 1, 0, 1};  // A's own copy
    EXPECT_EQ(stone->color, (Color{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_EQ(rb->sharedMaterial()->color, (Color{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_EQ(ra->sharedMaterial()->color, (Color{0, 1, 0, 1}));
    Material* own = &ra->material();
    EXPECT_EQ(&ra->material(), own);  // copied once only

    // A spawned copy starts sharing A's material and copies it when it asks for its own.
    Entity& c = world.Spawn(a);
    auto* rc = c.Get<MeshRenderer>();
    // Compares addresses, not colours: right after the spawn, the copy refers to the very object
    // that A owns.
    EXPECT_EQ(rc->sharedMaterial().get(), own);
    // This request splits C off in turn. A's material must stay green, although C was using it a
    // moment ago.
    rc->material().color = {0, 0, 1, 1};
    EXPECT_EQ(own->color, (Color{0, 1, 0, 1}));
}

TEST_F(VisibilityTest, ASpawnedCopyGlowsAsBrightlyAsItsOriginal) {
    Entity& a = Box("Ember", {0, 0, 10});
    auto* ra = a.Get<MeshRenderer>();
    ra->emission = {1, 0.5f, 0, 1};
    // Colour and intensity are separate fields, both set before the spawn. The copy needs the two
    // of them to glow alike, so the test compares the intensity and the resulting material
    // emission.
    ra->emissionIntensity = 3;
    auto* rc = world.Spawn(a).Get<MeshRenderer>();
    EXPECT_EQ(rc->emissionIntensity, 3);
    EXPECT_EQ(rc->sharedMaterial()->emission, ra->sharedMaterial()->emission);
}

TEST_F(VisibilityTest, MissingTextureIsReportedOnceAndDrawsTheCheckerPlaceholder) {
    LogCapture log;
    Entity& a = Box("A", {0, 0, 10});
    Entity& b = Box("B", {1, 0, 10});
    // Two renderers name the same missing file and two frames are run, yet one error is expected.
    // The report belongs to the path, not to the renderer or the frame, so a missing file doesn't
    // flood the log.
    a.Get<MeshRenderer>()->texture = "textures/none-such.png";
    b.Get<MeshRenderer>()->texture = "textures/none-such.png";
    world.Frames(2);
    EXPECT_EQ(a.Get<MeshRenderer>()->sharedMaterial()->mainTexture, Texture::Placeholder());
    EXPECT_EQ(b.Get<MeshRenderer>()->sharedMaterial()->mainTexture, Texture::Placeholder());
    EXPECT_EQ(log.Count("none-such.png", LogLevel::Error), 1);
    EXPECT_TRUE(a.Get<MeshRenderer>()->isVisible());
    LogCapture escape;
    Entity& c = Box("C", {2, 0, 10});
    // A path that climbs out of the content directory ends the same way as a missing file: one
    // error and the placeholder.
    c.Get<MeshRenderer>()->texture = "../outside.png";
    world.Frame(1.0 / 60);
    EXPECT_EQ(escape.Count("outside.png", LogLevel::Error), 1);
    EXPECT_EQ(c.Get<MeshRenderer>()->sharedMaterial()->mainTexture, Texture::Placeholder());
}

TEST_F(VisibilityTest, CorruptTextureFilesDrawTheCheckerPlaceholder) {
    namespace fs = std::filesystem;
    const fs::path content = fs::temp_directory_path() / "ridge-render-texture-corrupt";
    // The directory has a fixed name, so files from an earlier run may still be there and are
    // cleared first.
    fs::remove_all(content);
    fs::create_directories(content / "textures");
    std::string png;
    {
        // Four pixels of four bytes each, red, green, blue and alpha, make the 16 bytes of a 2 by
        // 2 picture.
        const std::uint8_t px[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 9, 9, 9, 255};
        std::string error;
        ASSERT_TRUE(WritePng(content / "textures" / "good.png", 2, 2, px, false, &error)) << error;
        std::ifstream in(content / "textures" / "good.png", std::ios::binary);
        // The written file is read back as raw bytes so that half of it can serve as the truncated
        // case. That case starts like a real PNG and breaks off later, unlike the garbage text.
        png.assign(std::istreambuf_iterator<char>(in), {});
    }
    const struct {
        const char* file;
        std::string bytes;
    } cases[] = {
        {"empty.png", ""},
        {"garbage.png", "this is no picture at all"},
        {"truncated.png", png.substr(0, png.size() / 2)},
    };
    for (const auto& c : cases) {
        // The temporary stream is closed at the end of the statement, so each file is complete on
        // disk before a frame tries to load it.
        std::ofstream(content / "textures" / c.file, std::ios::binary) << c.bytes;
    }
    // This setting lives outside the fixture and would carry over into later tests, so it is put
    // back at the end of the test.
    paths::SetContentDirectory(content);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        LogCapture log;
        Entity& e = Box(c.file, {0, 0, 10});
        e.Get<MeshRenderer>()->texture = std::string("textures/") + c.file;
        world.Frame(1.0 / 60);
        EXPECT_EQ(e.Get<MeshRenderer>()->sharedMaterial()->mainTexture, Texture::Placeholder());
        EXPECT_EQ(log.Count(c.file, LogLevel::Error), 1);
    }
    // The placeholder is a visible checker, not plain white.
    const TexturePtr& p = Texture::Placeholder();
    // Two pixels an eighth of the width apart must differ, which a picture of one plain colour
    // would fail.
    EXPECT_NE(p->GetPixel(0, 0), p->GetPixel(p->width() / 8, 0));
    EXPECT_NE(p->GetPixel(0, 0), (Color{1, 1, 1, 1}));
    paths::SetContentDirectory({});
    fs::remove_all(content);
}

TEST_F(VisibilityTest, TextureFileIsReadFromContentAndSharedByPath) {
    namespace fs = std::filesystem;
    const fs::path content = fs::temp_directory_path() / "ridge-render-texture-content";
    fs::remove_all(content);
    // A 2 × 1 picture: red, then half-transparent blue.
    const std::uint8_t px[8] = {255, 0, 0, 255, 0, 0, 255, 128};
    std::string error;
    // Nothing creates the textures folder beforehand, so this also relies on WritePng making the
    // missing directories.
    ASSERT_TRUE(WritePng(content / "textures" / "flag.png", 2, 1, px, false, &error)) << error;
    paths::SetContentDirectory(content);
    Entity& a = Box("A", {0, 0, 10});
    Entity& b = Box("B", {1, 0, 10});
    a.Get<MeshRenderer>()->texture = "textures/flag.png";
    b.Get<MeshRenderer>()->texture = "textures/flag.png";
    world.Frame(1.0 / 60);
    // Holds a reference of its own to the texture. The comparison with B's below is one of
    // pointers: the same path must lead to the same object, not to two equal pictures.
    const TexturePtr ta = a.Get<MeshRenderer>()->sharedMaterial()->mainTexture;
    ASSERT_NE(ta, nullptr);
    EXPECT_EQ(ta, b.Get<MeshRenderer>()->sharedMaterial()->mainTexture);  // read once
    EXPECT_EQ(ta->width(), 2);
    EXPECT_EQ(ta->height(), 1);
    EXPECT_EQ(ta->GetPixel(0, 0), (Color{1, 0, 0, 1}));
    // 128 of 255 is about 0.502, not exactly one half, so the expected value is written as the
    // quotient.
    EXPECT_NEAR(ta->GetPixel(1, 0).a, 128 / 255.0f, 1e-6f);
    paths::SetContentDirectory({});
    fs::remove_all(content);
}

TEST_F(VisibilityTest, LinesAreHandedToTheBackendForOneFrame) {
    int gathered = 0;
    // The handler keeps `gathered` by reference, so frames may run only while this test body is
    // active. The count shows that the event is raised once in each frame.
    render.onGatherOverlays += [&](RenderSystem* rs) {
        ++gathered;
        rs->DrawWireBox({0, 0, 5}, {1, 1, 1}, math::kIdentity, {1, 0, 0, 1});
    };
    // Queued from outside the handler, before the frame begins, so both ways of adding lines are
    // used in the first frame.
    render.DrawLine({0, 0, 0}, {1, 1, 1}, {1, 1, 1, 1});
    world.Frame(1.0 / 60);
    EXPECT_EQ(gathered, 1);
    world.Frame(1.0 / 60);
    EXPECT_EQ(gathered, 2);
}

}  // namespace
}  // namespace ridge
