// The clip player as the modular hero and the enemies use it: cross-fades by name, wrap modes,
// speeds, events and the default clip.
#include "anim_test_support.h"

#include "engine/anim/clip_player.h"
#include "engine/core/log.h"

#include <cmath>
#include <functional>

namespace ridge::anim_test {
namespace {

class ClipPlayerTest : public AnimWorld {
protected:
    void SetUp() override {
        AnimWorld::SetUp();
        hero = &Character();
        player = &hero->Add<ClipPlayer>();
        probe = &hero->Add<EventProbe>();
    }
    void Frames(int n, double dt = 0.25) { world.Frames(n, dt); }

    Entity* hero = nullptr;
    ClipPlayer* player = nullptr;
    EventProbe* probe = nullptr;
};

// ---------------------------------------------------------------- cross-fades

struct FadeCase {
    const char* name;
    std::function<void(ClipPlayer&, World&)> before;  // brings "loop" into the case's state
    float time, weight;                               // of "loop", one 0.25 s frame after
    bool otherPlaying;                                // "idle" still playing then
};

TEST_F(ClipPlayerTest, CrossFadeToPlayingFadingOutAndStoppedClips) {
    const FadeCase cases[] = {
        // Playing at full weight: the cross-fade continues it from its time.
        {"playing",
         [](ClipPlayer& p, World& w) {
             p.Play("loop");
             w.Frame(0.25);
         },
         0.5f, 1.0f, false},
        // Half faded out: it continues from its time and fades back in from its weight.
        {"fading out",
         [](ClipPlayer& p, World& w) {
             p.Play("loop");
             w.Frame(0.25);
             p.CrossFade("idle", 0.5f);
             w.Frame(0.25);  // loop at weight 0.5, time 0.5
         },
         0.75f, 0.75f, true},
        // Never played: starts from its start at weight 0.
        {"stopped", [](ClipPlayer& p, World&) { p.Play("idle"); }, 0.25f, 0.5f, true},
        // Fully faded out: it stopped and rewound, so it starts over.
        {"faded out",
         [](ClipPlayer& p, World& w) {
             p.Play("loop");
             w.Frame(0.25);
             p.CrossFade("idle", 0.25f);
             w.Frame(0.25);
         },
         0.25f, 0.5f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        player->Stop();
        c.before(*player, world);
        player->CrossFade("loop", 0.5f);
        world.Frame(0.25);
        const ClipState* loop = player->FindState("loop");
        ASSERT_NE(loop, nullptr);
        EXPECT_TRUE(loop->enabled);
        EXPECT_FLOAT_EQ(loop->time, c.time);
        EXPECT_FLOAT_EQ(loop->weight, c.weight);
        EXPECT_EQ(player->IsPlaying("idle"), c.otherPlaying);
    }
}

TEST_F(ClipPlayerTest, FadingOutClipIsPlayingUntilItsWeightReachesZeroThenRewinds) {
    player->Play("loop");
    Frames(1);
    player->CrossFade("idle", 0.5f);
    Frames(1);
    EXPECT_TRUE(player->IsPlaying("loop"));
    EXPECT_FLOAT_EQ(player->FindState("loop")->weight, 0.5f);
    EXPECT_FLOAT_EQ(player->FindState("loop")->targetWeight(), 0.0f);
    Frames(1);
    EXPECT_FALSE(player->IsPlaying("loop"));
    EXPECT_FLOAT_EQ(player->FindState("loop")->time, 0.0f);
    EXPECT_FLOAT_EQ(player->FindState("idle")->weight, 1.0f);
}

TEST_F(ClipPlayerTest, ZeroFadeAndPlaySwitchAtOnce) {
    player->Play("loop");
    Frames(1);
    player->CrossFade("clamp", 0);
    EXPECT_FALSE(player->IsPlaying("loop"));
    EXPECT_FLOAT_EQ(player->FindState("clamp")->weight, 1.0f);
    player->Play("idle");
    EXPECT_FALSE(player->IsPlaying("clamp"));
    EXPECT_TRUE(player->IsPlaying("idle"));
}

// ---------------------------------------------------------------- wrap modes and speeds

struct WrapCase {
    const char* clip;
    float speed;
    int frames;  // of 0.25 s
    bool playing;
    float time;     // clip time afterwards
    float hipsYaw;  // the pose shown: 90 * wrapped time
};

TEST_F(ClipPlayerTest, WrapModesAndSpeedsAtTheEnds) {
    const WrapCase cases[] = {
        {"once", 1, 5, false, 0, 0},       // stops at the end, rewinds, bind pose
        {"clamp", 1, 5, true, 1.25f, 90},  // holds the last frame, time grows
        {"clamp", 1, 12, true, 3.0f, 90},
        {"loop", 1, 5, true, 1.25f, 22.5f},  // starts over
        {"ping", 1, 5, true, 1.25f, 67.5f},  // turns round
        {"ping", 1, 9, true, 2.25f, 22.5f},
        {"loop", -1, 1, true, 0.75f, 67.5f},   // backwards from the end
        {"loop", -1, 5, true, -0.25f, 67.5f},  // and on past the start
        {"once", -1, 3, true, 0.25f, 22.5f},
        {"once", -1, 4, false, 0, 0},      // backwards Once stops at the start
        {"clamp", -1, 6, true, -0.5f, 0},  // holds the first frame
        {"loop", 0, 4, true, 0, 0},        // frozen
        {"once", 100, 1, false, 0, 0},     // a fast frame passes the end at once
        {"loop", 100, 1, true, 25, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.clip) + " speed " + std::to_string(c.speed) + " frames " +
                     std::to_string(c.frames));
        player->Stop();
        player->State(c.clip)->speed = c.speed;
        player->Play(c.clip);
        Frames(c.frames);
        const ClipState* s = player->FindState(c.clip);
        EXPECT_EQ(player->IsPlaying(c.clip), c.playing);
        EXPECT_NEAR(s->time, c.time, 1e-4);
        EXPECT_NEAR(HipsYaw(*hero), c.hipsYaw, 1e-3);
        player->State(c.clip)->speed = 1;
    }
}

TEST_F(ClipPlayerTest, ClampForeverReportsNormalisedTimePastOne) {
    player->Play("clamp");
    Frames(10);
    EXPECT_FLOAT_EQ(player->FindState("clamp")->normalizedTime(), 2.5f);
    EXPECT_FLOAT_EQ(player->FindState("clamp")->length(), 1.0f);
}

TEST_F(ClipPlayerTest, WrapModeCanBeChangedPerClip) {
    player->State("loop")->wrapMode = WrapMode::Once;
    player->Play("loop");
    Frames(5);
    EXPECT_FALSE(player->IsPlaying("loop"));
    EXPECT_EQ(player->State("once")->wrapMode, WrapMode::Once);  // others keep the catalogue's
}

// ---------------------------------------------------------------- events

struct EventCase {
    const char* name;
    const char* clip;
    float speed;
    std::vector<double> frames;  // frame lengths in seconds
    std::vector<std::string> expected;
};

TEST_F(ClipPlayerTest, EventsFireWhenTheClipTimeCrossesThem) {
    const EventCase cases[] = {
        {"loop, start and both ends",
         "beats",
         1,
         {0.25, 0.25, 0.25, 0.25},
         {"Beat0", "Beat1", "Beat2", "Beat0"}},
        {"long frame straddling several loops",
         "beats",
         1,
         {2.25},
         {"Beat0", "Beat1", "Beat2", "Beat0", "Beat1", "Beat2", "Beat0"}},
        {"once up to its end, argument kinds",
         "strike",
         1,
         {0.25, 0.25, 0.25, 0.25, 0.25},
         {"Say:hah", "Hit25", "Done"}},
        {"once in one long frame", "strike", 1, {3.0}, {"Say:hah", "Hit25", "Done"}},
        {"backwards",
         "marks",
         -1,
         {0.125, 0.25, 0.25, 0.25, 0.25, 0.25},
         {"Beat3", "Beat1", "Beat3"}},
        {"frozen", "beats", 0, {0.25, 0.25}, {"Beat0"}},
        {"fast", "marks", 100, {0.02}, {"Beat1", "Beat3", "Beat1", "Beat3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        player->Stop();
        probe->got.clear();
        player->State(c.clip)->speed = c.speed;
        player->Play(c.clip);
        for (double dt : c.frames)
            world.Frame(dt);
        EXPECT_EQ(probe->got, c.expected);
        player->State(c.clip)->speed = 1;
    }
}

TEST_F(ClipPlayerTest, FadingOutClipsFireNoEvents) {
    player->Play("beats");
    Frames(1);  // Beat0 at the start
    player->CrossFade("idle", 1.0f);
    Frames(3);  // beats passes 0.5 and 1.0 while fading out
    EXPECT_EQ(probe->got, (std::vector<std::string>{"Beat0"}));
}

TEST_F(ClipPlayerTest, EventWithoutReceiverIsReportedOncePerObjectClipAndMethod) {
    LogCapture log;
    player->Play("mute");
    Frames(12);
    EXPECT_EQ(log.Count("NobodyListens", LogLevel::Error), 1);
}

TEST_F(ClipPlayerTest, DisabledReceiverGetsNoEvent) {
    probe->SetEnabled(false);
    LogCapture log;
    player->Play("beats");
    Frames(2);
    EXPECT_TRUE(probe->got.empty());
    EXPECT_EQ(log.Count("has no receiver", LogLevel::Error), 1);
}

// ---------------------------------------------------------------- default clip, enable, names

TEST_F(ClipPlayerTest, DefaultClipPlaysWhenEnabledWithNothingPlaying) {
    Entity& e = Character("Guard");
    e.SetActive(false);
    auto& p = e.Add<ClipPlayer>();
    p.defaultClip = "loop";
    e.SetActive(true);
    EXPECT_TRUE(p.IsPlaying("loop"));
    world.Frame(0.25);
    p.SetEnabled(false);
    p.SetEnabled(true);  // re-enabling keeps what plays
    EXPECT_FLOAT_EQ(p.FindState("loop")->time, 0.25f);
}

TEST_F(ClipPlayerTest, DisabledPlayerNeitherAdvancesNorPoses) {
    player->Play("loop");
    Frames(1);
    player->SetEnabled(false);
    Transform* hips = hero->Get<Skeleton>()->Bone(HumanBone::Hips);
    hips->SetLocalRotation(math::FromEuler({0, 10, 0}));  // a rag doll holds the bone
    Frames(2);
    EXPECT_FLOAT_EQ(player->FindState("loop")->time, 0.25f);
    EXPECT_NEAR(YawOf(hips->localRotation()), 10, 1e-3);
}

TEST_F(ClipPlayerTest, UnknownClipNameIsReportedOnceAndIgnored) {
    LogCapture log;
    player->Play("loop");
    player->CrossFade("no_such_clip");
    player->CrossFade("no_such_clip");
    EXPECT_FALSE(player->Play("no_such_clip"));
    EXPECT_EQ(player->State("no_such_clip"), nullptr);
    EXPECT_EQ(log.Count("no_such_clip", LogLevel::Error), 1);
    EXPECT_TRUE(player->IsPlaying("loop"));
}

// ---------------------------------------------------------------- root motion

TEST_F(ClipPlayerTest, RootMotionMovesTheObjectOnlyWhenAsked) {
    hero->transform().SetRotation(math::FromEuler({0, 90, 0}));
    player->Play("walk");
    Frames(2);
    EXPECT_NEAR(glm::length(hero->transform().position()), 0, 1e-5);  // applyRootMotion off
    player->applyRootMotion = true;
    Frames(2);  // 2 m/s along the hero's forward, which is +x
    EXPECT_NEAR(hero->transform().position().x, 1.0f, 1e-4);
    EXPECT_NEAR(hero->transform().position().z, 0.0f, 1e-4);
}

}  // namespace
}  // namespace ridge::anim_test
