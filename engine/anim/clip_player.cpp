/*
 * Blends catalogue clips on one character, holding a playback state for each clip name used so
 * far. Play and CrossFade only set times, weights and fade rates; Advance then moves these by the
 * frame's time and gathers root motion and crossed events. SamplePose changes no state: it mixes
 * the enabled clips at their present times and weights, so it shows a frame's movement only after
 * Advance has run. Stopping a clip resets its playback but keeps the state itself for reuse.
 */
#include "engine/anim/clip_player.h"

#include "engine/anim/animation_system.h"
#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

#include <algorithm>
#include <cmath>

namespace ridge {

void ClipPlayer::Reflect(TypeInfo<ClipPlayer>& t) {
    t.field("defaultClip", &ClipPlayer::defaultClip)
        .field("playAutomatically", &ClipPlayer::playAutomatically)
        .field("applyRootMotion", &ClipPlayer::applyRootMotion);
}

// Fetches the shared catalogue on first need. A null result is not remembered as final, so a later
// call tries again.
bool ClipPlayer::Ready() {
    if (catalogue_) return true;
    catalogue_ = InstallAnimation(world()).sharedCatalogue();
    return catalogue_ != nullptr;
}

void ClipPlayer::OnCreate() {
    InstallAnimation(world()).Register(*this);
    Ready();
}

// A clip left playing from before the player was disabled carries on instead of being replaced by
// the default.
void ClipPlayer::OnEnable() {
    if (playAutomatically && !defaultClip.empty() && !isPlaying()) Play(defaultClip);
}

Skeleton* ClipPlayer::skeleton() {
    // The flag is separate from the reference so that a null result also counts as looked up and
    // the search is not repeated.
    if (!skeletonLooked_) {
        skeleton_ = Get<Skeleton>();
        skeletonLooked_ = true;
    }
    return skeleton_.Get();
}

ClipState* ClipPlayer::Lookup(std::string_view name) {
    for (auto& s : states_)
        if (s.clip_->name == name) return &s;
    return nullptr;
}

ClipState* ClipPlayer::State(std::string_view name) {
    if (ClipState* s = Lookup(name)) return s;
    if (!Ready()) return nullptr;
    const Clip* clip = catalogue_->Find(name);
    if (!clip) {
        if (std::find(reportedUnknown_.begin(), reportedUnknown_.end(), name) ==
            reportedUnknown_.end()) {
            reportedUnknown_.emplace_back(name);
            Log::Error("ClipPlayer on '{}': clip '{}' is not in {}; add it to the catalogue",
                       entity().name, name, kClipCatalogueFile);
        }
        return nullptr;
    }
    // A deque keeps existing elements in place on push_back, so pointers handed out earlier stay
    // valid; a vector could move them.
    states_.push_back(ClipState(*clip));
    return &states_.back();
}

const ClipState* ClipPlayer::FindState(std::string_view name) const {
    for (const auto& s : states_)
        if (s.clip_->name == name) return &s;
    return nullptr;
}

void ClipPlayer::Start(ClipState& s) {
    s.enabled = true;
    // Backward play begins at the end: with length 2 and speed -1, time starts at 2. Weight is
    // left at 0 for the caller to raise.
    s.time = s.speed < 0 ? s.clip_->length : 0;
    s.weight = 0;
    s.fresh_ = true;
}

// Speed and wrap mode are left alone, so settings made through State survive a stop.
void ClipPlayer::StopState(ClipState& s) {
    s.enabled = false;
    s.time = 0;
    s.weight = 0;
    s.targetWeight_ = 0;
    s.fadeRate_ = 0;
    s.fresh_ = false;
}

void ClipPlayer::CrossFade(std::string_view name, float fadeSeconds) {
    ClipState* target = State(name);
    if (!target) return;
    // Written as a negated comparison so that zero, negative and NaN fades all switch at once and
    // never reach the divisions below.
    const bool instant = !(fadeSeconds > 0);
    if (!target->enabled) Start(*target);
    for (auto& s : states_) {
        if (&s == target || !s.enabled) continue;
        // A clip already at weight 0 must stop here: its weight would equal its target, and
        // Advance stops faded clips only while the two differ.
        if (instant || s.weight <= 0) {
            StopState(s);
        } else {
            s.targetWeight_ = 0;
            s.fadeRate_ = s.weight / fadeSeconds;
        }
    }
    target->targetWeight_ = 1;
    if (instant) {
        target->weight = 1;
        target->fadeRate_ = 0;
    } else {
        target->fadeRate_ = (1 - target->weight) / fadeSeconds;
    }
}

bool ClipPlayer::Play(std::string_view name) {
    ClipState* target = State(name);
    if (!target) return false;
    for (auto& s : states_)
        if (&s != target) StopState(s);
    if (!target->enabled) Start(*target);
    target->weight = 1;
    target->targetWeight_ = 1;
    target->fadeRate_ = 0;
    return true;
}

void ClipPlayer::Stop(std::string_view name) {
    if (ClipState* s = Lookup(name)) StopState(*s);
}

void ClipPlayer::Stop() {
    for (auto& s : states_)
        StopState(s);
}

bool ClipPlayer::IsPlaying(std::string_view name) const {
    const ClipState* s = FindState(name);
    return s && s->enabled;
}

bool ClipPlayer::isPlaying() const {
    return std::any_of(states_.begin(), states_.end(),
                       [](const ClipState& s) { return s.enabled; });
}

void ClipPlayer::Advance(float dt) {
    rootDelta_ = Vec3(0);
    rootYaw_ = 0;
    float total = 0;
    Vec3 delta(0);
    float yaw = 0;
    for (auto& s : states_) {
        if (!s.enabled) continue;
        const Clip& clip = *s.clip_;
        const double t0 = s.time;
        double t1 = t0 + double(dt) * s.speed;
        const bool ends = s.wrapMode == WrapMode::Once &&
                          ((s.speed > 0 && t1 >= clip.length) || (s.speed < 0 && t1 <= 0));
        // Cutting the step at the end limits events and root motion to what the clip holds: at
        // length 1, a step from 0.95 to 1.05 plays only 0.05 seconds.
        if (ends) t1 = std::clamp(t1, 0.0, double(clip.length));
        if (s.targetWeight_ > 0) {
            scratch_.clear();
            clip.CrossedEvents(t0, t1, s.wrapMode, s.fresh_, scratch_);
            for (const ClipEvent* e : scratch_)
                events_.push_back({&clip, e});
        }
        const float played = clip.PlayedSeconds(t0, t1, s.wrapMode);
        // Root motion uses the weight from before this frame's fade step.
        const float w = s.weight;
        delta += clip.rootVelocity * (played * w);
        yaw += clip.turnRate * played * w;
        total += w;
        s.time = static_cast<float>(t1);
        s.fresh_ = false;
        // Must follow the time update, since StopState rewinds the clip; skipping the fade keeps
        // its weight at 0.
        if (ends) {
            StopState(s);
            continue;
        }
        if (s.weight != s.targetWeight_) {
            const float step = s.fadeRate_ * dt;
            if (s.weight < s.targetWeight_)
                s.weight = std::min(s.targetWeight_, s.weight + step);
            else
                s.weight = std::max(s.targetWeight_, s.weight - step);
            if (s.weight <= 0 && s.targetWeight_ <= 0) StopState(s);
        }
    }
    // Weights summing above 1 are averaged, while smaller sums stay partial: weights 1 and 0.5
    // scale by 2/3, but a lone clip at 0.4 moves the root at 40 percent.
    const float norm = total > 1 ? 1 / total : 1;
    rootDelta_ = delta * norm;
    rootYaw_ = yaw * norm;
}

void ClipPlayer::SamplePose(Pose& out) const {
    PoseBlender blender;
    Pose scratch;
    for (const auto& s : states_) {
        if (!s.enabled || !(s.weight > 0)) continue;
        // Stored time is unbounded, so it is wrapped first: a looping clip of length 1 at time
        // 2.25 is sampled at 0.25.
        s.clip_->Sample(s.clip_->WrapTime(s.time, s.wrapMode), scratch);
        blender.Add(scratch, s.weight);
    }
    blender.Finish(out);
}

}  // namespace ridge
