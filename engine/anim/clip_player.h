#pragma once
/// `ClipPlayer`: plays catalogue clips by name on a character and blends them by cross-fades.
///
///     player.State("turn_L")->speed = 1.1f;     // per-clip settings, e.g. once at creation
///     player.CrossFade("walk", 0.4f);           // every frame is fine: a playing clip continues
///     if (player.State("roll")->time > player.State("roll")->length() - 0.1f) ...
///
/// Rules:
/// - Every clip of the catalogue can be played; its state (time, speed, wrap mode, weight) is
///   made on first use and keeps its settings for the player's life.
/// - CrossFade(name, fade) fades `name` in to weight 1 and every other playing clip out to 0,
///   each over `fade` seconds (linearly from its current weight). A clip that is playing (even
///   while fading out) continues from its current time; a stopped clip starts from its start.
///   A clip whose fade-out reaches 0 stops and rewinds. A fade of 0 switches at once.
/// - Play(name) gives `name` full weight at once and stops every other clip.
/// - Wrap modes at the end: Once stops and rewinds; ClampForever holds the last frame while its
///   time keeps growing; Loop starts over and PingPong turns round, their time growing too.
/// - `speed` may be negative (the clip plays backwards; a stopped clip started with a negative
///   speed starts from its end), 0 (frozen) or large (a frame may pass the end several times).
/// - IsPlaying(name) is true from the start until the clip stops, fade-out included.
/// - Events fire when the clip time crosses them during an advance (several per frame when a
///   long frame passes them), for clips that are not fading out; an event at the start time
///   fires when a clip starts there.
/// - With `playAutomatically`, enabling the player plays `defaultClip` when nothing plays.
/// - A disabled player neither advances nor poses its bones (a rag doll can take them over).

#include "engine/anim/clip_catalogue.h"
#include "engine/anim/root_motion.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ridge {

class Skeleton;
template <typename T>
class TypeInfo;

/// Playback state of one clip in a ClipPlayer.
struct ClipState {
    /// Clip time in seconds. Unbounded: it grows past the length under ClampForever, Loop and
    /// PingPong and goes below 0 when played backwards; Once rewinds it to 0 when it stops.
    float time = 0;
    /// Playback speed factor (negative plays backwards, 0 freezes).
    float speed = 1;
    /// Behaviour at the ends; starts as the catalogue's default for the clip.
    WrapMode wrapMode = WrapMode::Once;
    /// Current blend weight, 0..1.
    float weight = 0;
    /// True while the clip plays (fade-out included).
    bool enabled = false;

    /// Clip length in seconds.
    float length() const { return clip_->length; }
    /// time / length (unbounded like time).
    float normalizedTime() const { return time / clip_->length; }
    void SetNormalizedTime(float t) { time = t * clip_->length; }
    const std::string& name() const { return clip_->name; }
    const Clip& clip() const { return *clip_; }
    /// Weight the clip is fading towards (0 while fading out).
    float targetWeight() const { return targetWeight_; }

private:
    friend class ClipPlayer;
    explicit ClipState(const Clip& c) : wrapMode(c.wrapMode), clip_(&c) {}
    const Clip* clip_;
    float targetWeight_ = 0;
    float fadeRate_ = 0;  // weight per second
    bool fresh_ = false;  // started and not advanced yet: events at the start time fire
};

class ClipPlayer final : public Behaviour {
public:
    /// Clip played when the player is enabled with nothing playing (see playAutomatically).
    std::string defaultClip;
    /// Play defaultClip on enable.
    bool playAutomatically = true;
    /// Move the object's transform by the clips' root motion when no component of the object
    /// overrides OnRootMotion (handlers always receive it).
    bool applyRootMotion = false;

    /// Fades `name` in over `fadeSeconds` and every other clip out (see the rules above).
    /// Unknown names are logged once and ignored.
    void CrossFade(std::string_view name, float fadeSeconds = 0.3f);
    /// Plays `name` at full weight at once, stopping every other clip; a playing clip continues.
    /// Returns false for an unknown name.
    bool Play(std::string_view name);
    /// Stops and rewinds one clip / every clip.
    void Stop(std::string_view name);
    void Stop();
    /// True while `name` plays, fade-out included.
    bool IsPlaying(std::string_view name) const;
    /// True while any clip plays.
    bool isPlaying() const;
    /// The state of clip `name`, made on first use; nullptr (logged once) for a name the
    /// catalogue does not have. The pointer stays valid for the player's life.
    ClipState* State(std::string_view name);
    /// The state if it was made already, else nullptr.
    const ClipState* FindState(std::string_view name) const;
    /// Every state made so far, in order of first use.
    const std::deque<ClipState>& states() const { return states_; }

    // ---- driven by the animation system ----
    /// Advances times and fades by `dt` scaled seconds, collects the frame's root motion (in the
    /// object's own axes) and the events crossed.
    void Advance(float dt);
    /// The blended pose of the playing clips (bind pose where their weights do not reach 1).
    void SamplePose(Pose& out) const;
    /// Root motion collected by the last Advance, in the character's own axes.
    Vec3 localDeltaPosition() const { return rootDelta_; }
    float deltaYaw() const { return rootYaw_; }
    struct FiredEvent {
        const Clip* clip;
        const ClipEvent* event;
    };
    /// Events crossed by the last Advance, in firing order; cleared when they are delivered.
    std::vector<FiredEvent>& pendingEvents() { return events_; }
    /// The object's Skeleton (nullptr when the object has none).
    Skeleton* skeleton();

    void OnCreate() override;
    void OnEnable() override;
    static void Reflect(TypeInfo<ClipPlayer>& t);

private:
    bool Ready();
    void Start(ClipState& s);
    void StopState(ClipState& s);
    ClipState* Lookup(std::string_view name);

    std::shared_ptr<const ClipCatalogue> catalogue_;
    std::deque<ClipState> states_;
    std::vector<std::string> reportedUnknown_;
    std::vector<FiredEvent> events_;
    std::vector<const ClipEvent*> scratch_;
    Vec3 rootDelta_{0};
    float rootYaw_ = 0;
    Ref<Skeleton> skeleton_;
    bool skeletonLooked_ = false;
};

}  // namespace ridge
