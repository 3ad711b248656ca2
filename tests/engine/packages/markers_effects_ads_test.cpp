// Waypoint records and settings, camera effect switches, the advertising stand-ins, and the
// packages' scene types.
#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input_types.h"
#include "engine/packages/ads.h"
#include "engine/packages/camera_effects.h"
#include "engine/packages/packages_types.h"
#include "engine/packages/waypoint.h"
#include "engine/reflect/type_registry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

namespace ridge {
namespace {

TEST(Waypoints, DistanceFalloffAndStyleAlpha) {
    World world;
    WaypointSettings& settings = world.CreateEntity("markers").Add<WaypointSettings>();
    struct Case {
        float metres, alpha;
    };
    // Defaults: full up to 50 m, down to 0.25 at 200 m.
    const Case cases[] = {{0, 1}, {50, 1}, {125, 0.625f}, {200, 0.25f}, {900, 0.25f}, {NAN, 1}};
    // Between 50 m and 200 m the fall is linear: 125 m is half-way, so 1 − 0.5 × 0.75 = 0.625. A
    // distance that is not a number gives full alpha, so the marker stays visible.
    for (const Case& c : cases)
        EXPECT_NEAR(settings.DistanceFalloff(c.metres), c.alpha, 1e-5) << c.metres;

    Waypoint& w = world.CreateEntity("goal").Add<Waypoint>();
    w.style = WaypointStyle::Off;
    // Off and Normal are asked at an arbitrary time, 0.3, since the time must not matter to them.
    EXPECT_EQ(w.StyleAlpha(0.3), 0.0f);
    w.style = WaypointStyle::Normal;
    EXPECT_EQ(w.StyleAlpha(0.3), 1.0f);
    w.style = WaypointStyle::Pulsing;
    // Pulsing makes one cycle per second about 0.5: the peak comes at a quarter of a second and
    // the low point at three quarters.
    EXPECT_NEAR(w.StyleAlpha(0.0), 0.5f, 1e-5);
    EXPECT_NEAR(w.StyleAlpha(0.25), 1.0f, 1e-5);
    EXPECT_NEAR(w.StyleAlpha(0.75), 0.0f, 1e-5);
}

TEST(Waypoints, DistanceFromTheMarkerCameraAndTimerInGameTime) {
    World world;
    Entity& main = world.CreateEntity("Main Camera");
    // settings.camera is not set yet, so the distance has to be measured from the object with this
    // tag.
    main.tag = "MainCamera";
    WaypointSettings& settings = world.CreateEntity("markers").Add<WaypointSettings>();
    Entity& goal = world.CreateEntity("goal");
    goal.transform().SetPosition({3, 0, 4});
    Waypoint& w = goal.Add<Waypoint>();
    w.timer = 1.0f;
    w.timerRunning = true;
    world.Frames(30, 1.0 / 60);
    EXPECT_NEAR(w.distance, 5.0f, 1e-4);  // from the main camera at the origin
    EXPECT_NEAR(w.timer, 0.5f, 1e-3);
    // One more second with only half a second left on the timer: without a stop it would end at
    // −0.5.
    world.Frames(60, 1.0 / 60);
    EXPECT_EQ(w.timer, 0.0f);  // stops at 0

    Entity& other = world.CreateEntity("marker camera");
    other.transform().SetPosition({3, 0, 0});
    settings.camera = Ref<Entity>(&other);
    // distance is refreshed as the world runs, so the new camera shows only after a frame. From
    // (3, 0, 0) to (3, 0, 4) is 4 m.
    world.Frame(1.0 / 60);
    EXPECT_NEAR(w.distance, 4.0f, 1e-4);

    EXPECT_EQ(WaypointSettings::Find(world), &settings);
    ASSERT_EQ(WaypointSettings::Waypoints(world).size(), 1u);
    // The list leaves out inactive objects as soon as they are switched off; no frame is needed.
    goal.SetActive(false);
    EXPECT_TRUE(WaypointSettings::Waypoints(world).empty());
}

TEST(CameraEffects, SwitchedOnAndOff) {
    World world;
    Entity& cam = world.CreateEntity("Main Camera");
    cam.Add<BloomEffect>();
    EXPECT_TRUE(CameraEffectOn<BloomEffect>(cam));
    // The result tells whether the camera has the effect, not its new state: switching off one
    // that exists returns true.
    EXPECT_TRUE(SetCameraEffect<BloomEffect>(cam, false));
    EXPECT_FALSE(CameraEffectOn<BloomEffect>(cam));
    EXPECT_FALSE(SetCameraEffect<DesaturateEffect>(cam, true));  // none on this camera
    // Added in the off state, to show that having the component is not enough for the effect to
    // count as on.
    cam.Add<DesaturateEffect>().SetEnabled(false);
    EXPECT_FALSE(CameraEffectOn<DesaturateEffect>(cam));
    EXPECT_TRUE(SetCameraEffect<DesaturateEffect>(cam, true));
    EXPECT_TRUE(CameraEffectOn<DesaturateEffect>(cam));
    cam.SetActive(false);
    EXPECT_FALSE(CameraEffectOn<DesaturateEffect>(cam));  // an inactive camera shows nothing
}

// Loads the real config.json from the content directory. A failed load is reported but the config
// is returned anyway, because ASSERT cannot be used in a function that returns a value.
ContentConfig ShippedConfig() {
    ContentConfig c;
    std::string error;
    EXPECT_TRUE(c.Load(std::filesystem::path(RIDGE_TEST_CONTENT_DIR) / "config.json", &error))
        << error;
    return c;
}

TEST(Ads, VideoServiceWithSettableReadinessLogsEveryCall) {
    AdServices ads(ShippedConfig());
    // Compared with a second load of the same file, so the id is not repeated here. The next check
    // is needed because two missing ids would also be equal.
    EXPECT_EQ(ads.videoGameId(), ShippedConfig().String("ads.videoGameId"));
    EXPECT_FALSE(ads.videoGameId().empty());
    VideoAdService& video = ads.video();
    LogCapture log;
    // Remembered although the service is not initialised: IsReady turns true after Initialize with
    // no second call. SetReady leaves no entry in the call list.
    video.SetReady(true);
    EXPECT_FALSE(video.IsReady());  // not initialised yet
    EXPECT_FALSE(video.Show());
    ASSERT_TRUE(video.IsSupported());
    ASSERT_FALSE(video.IsInitialized());
    video.Initialize(ads.videoGameId());
    EXPECT_TRUE(video.IsInitialized());
    EXPECT_TRUE(video.IsReady());
    EXPECT_TRUE(video.Show());
    video.SetReady(false);
    EXPECT_FALSE(video.Show());
    EXPECT_EQ(video.shownCount(), 1);
    // Calls are listed in the order made above, so adding, removing or moving a video call in this
    // test means changing the list too. shownCount and the setters are not in it.
    const AdCallLog expected = {"video.IsReady -> false",
                                "video.Show -> nothing ready",
                                "video.IsSupported -> true",
                                "video.IsInitialized -> false",
                                "video.Initialize(" + ads.videoGameId() + ")",
                                "video.IsInitialized -> true",
                                "video.IsReady -> true",
                                "video.Show -> shown",
                                "video.Show -> nothing ready"};
    EXPECT_EQ(ads.calls(), expected);
    EXPECT_EQ(log.Count("ads: video."), static_cast<int>(expected.size()));

    // Declared before the service that writes to it, so it is destroyed after it.
    AdCallLog calls;
    VideoAdService unsupported(calls);
    unsupported.SetSupported(false);
    unsupported.Initialize(ads.videoGameId());
    EXPECT_FALSE(unsupported.IsInitialized());
    // A refused call is still recorded, with its reason. It is the first entry because
    // SetSupported records nothing.
    EXPECT_EQ(calls.front(),
              "video.Initialize(" + ads.videoGameId() + ") -> refused: not supported");
}

TEST(Ads, InterstitialsAreCachedShownOnceAndNeedFill) {
    AdServices ads(ShippedConfig());
    InterstitialAdService& ia = ads.interstitials();
    // A reference into ads, usable only while ads exists.
    const std::string& at = ads.interstitialLocation();
    EXPECT_EQ(at, "Default");
    EXPECT_FALSE(ia.HasInterstitial(at));
    ia.CacheInterstitial(at);
    EXPECT_TRUE(ia.HasInterstitial(at));
    EXPECT_TRUE(ia.ShowInterstitial(at));
    EXPECT_FALSE(ia.HasInterstitial(at));  // used up
    EXPECT_FALSE(ia.ShowInterstitial(at));
    // With no fill, caching is accepted as a call but stores nothing, so the location stays empty
    // and the shown count stays at 1.
    ia.SetFill(false);
    ia.CacheInterstitial(at);
    EXPECT_FALSE(ia.HasInterstitial(at));
    EXPECT_EQ(ia.shownCount(), 1);
    // The last two entries are the Has above and the Cache before it; reading shownCount in
    // between adds none.
    EXPECT_EQ(ads.calls().back(), "interstitial.Has(Default) -> false");
    EXPECT_EQ(ads.calls()[ads.calls().size() - 2], "interstitial.Cache(Default) -> no fill");
}

TEST(Ads, MissingIdsAreReported) {
    // Must exist before the services are built, since the missing id is reported by their
    // constructor.
    LogCapture log;
    ContentConfig empty;
    AdServices ads(empty);
    EXPECT_TRUE(log.Contains("'ads.videoGameId' is missing"));
    ads.video().Initialize(ads.videoGameId());
    EXPECT_FALSE(ads.video().IsInitialized());
    // The first entry is the refused Initialize, so building the services adds no calls of its
    // own.
    EXPECT_EQ(ads.calls().front(), "video.Initialize() -> refused: no game id");
}

TEST(SceneTypes, EveryFieldCanBeReadFromSceneFiles) {
    // The types have to be registered before Find can return them by name.
    RegisterPackagesTypes();
    RegisterInputTypes();
    for (const char* name :
         {"SplinePath", "SplineFollower", "Waypoint", "WaypointSettings", "BloomEffect",
          "DesaturateEffect", "TouchButton", "TouchJoystick", "TouchPad"}) {
        const ComponentType* type = TypeRegistry::Find(name);
        ASSERT_NE(type, nullptr) << name;
        // Without this a type registered with no fields would pass, as the loop below would have
        // nothing to check.
        EXPECT_FALSE(type->fields.empty()) << name;
        for (const FieldInfo& f : type->fields)
            EXPECT_NE(f.codec, nullptr) << name << "." << f.name << " has no scene-file codec";
    }
}

}  // namespace
}  // namespace ridge
