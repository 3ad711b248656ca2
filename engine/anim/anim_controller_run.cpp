// AnimController: advancing layers, transitions, state behaviours, root motion, events and the
// blended pose.
#include "engine/anim/anim_controller.h"

#include "engine/core/entity.h"
#include "engine/core/world.h"

#include <algorithm>
#include <cmath>

namespace ridge {
namespace {

/// Rounds of enter/exit calls one advance runs before leaving the rest for the next frame
/// (behaviours that keep replaying each other's states must not hang the frame).
constexpr int kMaxCallRounds = 8;

// Picks the field that belongs to the parameter's type, so ints, bools and triggers can also drive
// speeds, blend trees and thresholds; a set bool counts as 1.
float ParamAsFloat(ParamType type, float f, int i, bool b) {
    switch (type) {
        case ParamType::Int:
            return static_cast<float>(i);
        case ParamType::Float:
            return f;
        case ParamType::Bool:
        case ParamType::Trigger:
            return b ? 1.0f : 0.0f;
    }
    return f;
}

}  // namespace

float AnimController::StateSpeed(const StateDef& s) const {
    float v = s.speed;
    // A negative index means no speed parameter. Otherwise the two multiply: state speed 1.5 with
    // a parameter at 2 gives 3, and a parameter at 0 halts the state.
    if (s.speedParam >= 0) {
        const ParamValue& p = values_[static_cast<std::size_t>(s.speedParam)];
        v *= ParamAsFloat(asset_->parameters[static_cast<std::size_t>(s.speedParam)].type, p.f, p.i,
                          p.b);
    }
    return v;
}

// Fills `w` with one weight per child, replacing its old content. The 1D branch relies on children
// sorted by rising threshold.
void AnimController::TreeWeights(const BlendTreeDef& tree, std::vector<float>& w) const {
    const std::size_t n = tree.children.size();
    w.assign(n, 0.0f);
    if (n == 0) return;
    auto value = [&](int param) {
        const ParamValue& p = values_[static_cast<std::size_t>(param)];
        return ParamAsFloat(asset_->parameters[static_cast<std::size_t>(param)].type, p.f, p.i,
                            p.b);
    };
    if (tree.type == BlendTreeDef::Type::Simple1D) {
        const float x = value(tree.paramX);
        const auto& c = tree.children;
        // Outside the threshold range the nearest end child plays alone; nothing is extrapolated.
        if (x <= c.front().threshold) {
            w.front() = 1;
            return;
        }
        if (x >= c.back().threshold) {
            w.back() = 1;
            return;
        }
        for (std::size_t i = 0; i + 1 < n; ++i) {
            // The first upper threshold not below x closes the segment. With thresholds 0, 2 and 6
            // and x = 3, f is (3 - 2) / 4 = 0.25, giving weights 0, 0.75 and 0.25.
            if (x <= c[i + 1].threshold) {
                const float span = c[i + 1].threshold - c[i].threshold;
                const float f = span > 0 ? (x - c[i].threshold) / span : 1.0f;
                w[i] = 1 - f;
                w[i + 1] = f;
                return;
            }
        }
        // Reached only when a NaN makes the comparisons fail; the weights then all stay 0.
        return;
    }
    // Freeform cartesian: each child's influence falls off linearly towards every other child.
    const Vec2 p(value(tree.paramX), value(tree.paramY));
    float sum = 0;
    // Influence is 1 at the child itself and 0 level with another child, and the smallest value
    // over all others counts. With children at (0,0), (1,0) and (0,1) and the point at (0.5,0),
    // the weights are 0.5, 0.5 and 0.
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2 pi = tree.children[i].position;
        float wi = 1;
        for (std::size_t j = 0; j < n && wi > 0; ++j) {
            if (j == i) continue;
            const Vec2 d = tree.children[j].position - pi;
            const float len2 = glm::dot(d, d);
            // Children at the same spot ignore each other, which avoids a division by zero and
            // leaves them equal weights.
            if (len2 <= 1e-12f) continue;
            wi = std::min(wi, 1 - glm::dot(p - pi, d) / len2);
        }
        w[i] = std::max(0.0f, wi);
        sum += w[i];
    }
    if (sum > 0) {
        for (float& x : w)
            x /= sum;
        return;
    }
    // Every influence was cut to 0, so the closest child plays alone; on a tie the earlier one
    // wins.
    std::size_t nearest = 0;
    float best = 1e30f;
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2 d = tree.children[i].position - p;
        if (glm::dot(d, d) < best) {
            best = glm::dot(d, d);
            nearest = i;
        }
    }
    w[nearest] = 1;
}

// For a tree this is the weighted mean of the children's lengths, each divided by its absolute
// speed: 1.2 s at speed 1 and 0.8 s at speed 2, half each, give 0.6 + 0.2 = 0.8 s. It overwrites
// weightScratch_, so weights a caller still needs must be computed after this call.
float AnimController::StateLength(const StateDef& s) const {
    if (s.clip) return s.clip->length;
    if (!s.hasTree) return 1.0f;
    TreeWeights(s.tree, weightScratch_);
    float len = 0;
    for (std::size_t i = 0; i < s.tree.children.size(); ++i) {
        const BlendChild& c = s.tree.children[i];
        const float sp = std::abs(c.speed) > 1e-4f ? std::abs(c.speed) : 1.0f;
        len += weightScratch_[i] * c.clip->length / sp;
    }
    return len > 1e-4f ? len : 1.0f;
}

// Moves one playback forward, then gathers root motion and events for the stretch between prevNorm
// and norm. ExitTimeReached later tests that same stretch, so prevNorm must hold the time before
// this step.
void AnimController::AdvancePlayback(int layer, Playback& p, float dt, float weight) {
    const LayerDef& def = asset_->layers[static_cast<std::size_t>(layer)];
    const StateDef& s = def.states[static_cast<std::size_t>(p.state)];
    const double len = StateLength(s);
    const bool start = p.fresh;
    p.fresh = false;
    p.prevNorm = p.norm;
    // `dt` already includes the controller's speed. A step of 0.1 s at state speed 2 through a
    // motion of 0.8 s adds 0.25.
    p.norm += double(dt) * StateSpeed(s) / len;
    if (!(weight > 0)) return;
    auto play = [&](const Clip& clip, float w, bool events, float sign) {
        // The shared normalised time is scaled by each clip's own length, so blended children of
        // different lengths stay in phase.
        const double t0 = p.prevNorm * clip.length, t1 = p.norm * clip.length;
        // Only the first layer moves the character. Contributions add up by child weight times
        // playback weight, so a transition blends the motion of both states.
        if (layer == 0) {
            const float played = clip.PlayedSeconds(t0, t1, clip.wrapMode) * sign;
            rootDelta_ += clip.rootVelocity * (played * w * weight);
            rootYaw_ += clip.turnRate * played * w * weight;
        }
        if (!events) return;
        eventScratch_.clear();
        clip.CrossedEvents(t0, t1, clip.wrapMode, start, eventScratch_);
        for (const ClipEvent* e : eventScratch_)
            events_.push_back({&clip, e});
    };
    if (s.clip) {
        play(*s.clip, 1.0f, true, 1.0f);
    } else if (s.hasTree) {
        TreeWeights(s.tree, weightScratch_);
        const std::vector<float>& w = weightScratch_;  // play() leaves the scratch alone
        // Only the strongest child fires events, so blended cycles do not double them.
        const auto strongest =
            static_cast<std::size_t>(std::max_element(w.begin(), w.end()) - w.begin());
        for (std::size_t i = 0; i < w.size(); ++i)
            if (w[i] > 0)
                play(*s.tree.children[i].clip, w[i], i == strongest,
                     s.tree.children[i].speed < 0 ? -1.0f : 1.0f);
    }
}

// All conditions must hold, and an empty list does. Triggers are only read here; StartTransition
// uses them up, so a transition that fails a later condition leaves them set.
bool AnimController::ConditionsHold(const TransitionDef& t) const {
    for (const ConditionDef& c : t.conditions) {
        const ParamValue& v = values_[static_cast<std::size_t>(c.param)];
        const ParamType type = asset_->parameters[static_cast<std::size_t>(c.param)].type;
        const float x = ParamAsFloat(type, v.f, v.i, v.b);
        bool ok = false;
        switch (c.mode) {
            case ConditionDef::Mode::If:
                ok = v.b;
                break;
            case ConditionDef::Mode::IfNot:
                ok = !v.b;
                break;
            case ConditionDef::Mode::Greater:
                ok = x > c.threshold;
                break;
            case ConditionDef::Mode::Less:
                ok = x < c.threshold;
                break;
            case ConditionDef::Mode::Equals:
                // Compares the int value with the threshold cut to a whole number, so a threshold
                // of 2.7 matches 2.
                ok = v.i == static_cast<int>(c.threshold);
                break;
            case ConditionDef::Mode::NotEqual:
                ok = v.i != static_cast<int>(c.threshold);
                break;
        }
        if (!ok) return false;
    }
    return true;
}

bool AnimController::ExitTimeReached(const TransitionDef& t, const StateDef& s,
                                     const Playback& p) const {
    if (!t.hasExitTime) return true;
    if (s.loop && t.exitTime < 1) {
        // Passed n + exitTime during this frame's advance, for some loop n >= 0.
        const double k = std::floor(p.norm - t.exitTime);
        // The latest exit point not after norm. With exitTime 0.75 and a step from 1.7 to 1.8, k
        // is 1 and x is 1.75, which lies in the step, so it counts. The next step starts at 1.8
        // and has to wait for 2.75.
        const double x = k + t.exitTime;
        return k >= 0 && x > p.prevNorm && x <= p.norm;
    }
    // Unlike the looping case this stays true once reached, so conditions may come to hold later.
    return p.norm >= t.exitTime;
}

// Queues the Enter call at once, but for a timed blend the source's Exit call waits for
// CompleteTransition. A destination already in run.next would be overwritten without its Exit
// call, so no transition may be under way.
void AnimController::BeginTransition(int layer, int to, float seconds, float offset) {
    LayerRun& run = layers_[static_cast<std::size_t>(layer)];
    Playback dest;
    dest.state = to;
    dest.norm = dest.prevNorm = offset;
    dest.fresh = true;
    calls_.push_back({CallKind::Enter, layer, to});
    // Zero, negative and NaN durations switch immediately. This also keeps run.duration above zero
    // for the divisions in Advance and SamplePose.
    if (!(seconds > 0)) {
        calls_.push_back({CallKind::Exit, layer, run.cur.state});
        run.cur = dest;
        run.inTransition = false;
        return;
    }
    run.next = dest;
    run.inTransition = true;
    run.elapsed = 0;
    run.duration = seconds;
}

void AnimController::StartTransition(int layer, const TransitionDef& t) {
    for (const ConditionDef& c : t.conditions)
        if (asset_->parameters[static_cast<std::size_t>(c.param)].type == ParamType::Trigger)
            values_[static_cast<std::size_t>(c.param)].b = false;  // a trigger is used up once
    LayerRun& run = layers_[static_cast<std::size_t>(layer)];
    const StateDef& from = asset_->layers[static_cast<std::size_t>(layer)]
                               .states[static_cast<std::size_t>(run.cur.state)];
    // A relative duration is a share of the source state's length: 0.25 of a 1.2 s motion blends
    // for 0.3 s.
    const float seconds = t.fixedDuration ? t.duration : t.duration * StateLength(from);
    BeginTransition(layer, t.to, seconds, t.offset);
}

// The destination keeps the time it reached while blending in, so its motion runs on without a
// jump. Its Enter call was queued when the transition began.
void AnimController::CompleteTransition(int layer) {
    LayerRun& run = layers_[static_cast<std::size_t>(layer)];
    if (!run.inTransition) return;
    calls_.push_back({CallKind::Exit, layer, run.cur.state});
    run.cur = run.next;
    run.next = Playback{};
    run.inTransition = false;
}

void AnimController::SwitchTo(int layer, int state, float normalizedTime) {
    LayerRun& run = layers_[static_cast<std::size_t>(layer)];
    // A jump ends the blend by leaving the destination first; the source is still the current
    // state and is dealt with below.
    if (run.inTransition) {
        calls_.push_back({CallKind::Exit, layer, run.next.state});
        run.next = Playback{};
        run.inTransition = false;
    }
    // Jumping to the state that is already current only restarts its time, without Exit or Enter
    // calls.
    if (run.cur.state != state) {
        calls_.push_back({CallKind::Exit, layer, run.cur.state});
        calls_.push_back({CallKind::Enter, layer, state});
    }
    run.cur.state = state;
    run.cur.norm = run.cur.prevNorm = normalizedTime;
    run.cur.fresh = true;
}

// `kind` is 0 for enter, 1 for exit and 2 for update, and also indexes kNames.
void AnimController::CallBehaviours(int layer, int state, int kind) {
    if (layer < 0 || static_cast<std::size_t>(layer) >= behaviours_.size() || state < 0) return;
    auto& slots = behaviours_[static_cast<std::size_t>(layer)][static_cast<std::size_t>(state)];
    if (slots.empty()) return;
    const LayerRun& run = layers_[static_cast<std::size_t>(layer)];
    // A state that has been left is often no longer playing by the time its exit call runs; it is
    // then reported with a time of 0.
    Playback p;
    p.state = state;
    if (run.cur.state == state)
        p = run.cur;
    else if (run.inTransition && run.next.state == state)
        p = run.next;
    // Taken once before the loop, so all behaviours of the state get the same snapshot even if one
    // of them changes the state.
    const StateInfo info = Info(layer, p);
    static const char* const kNames[] = {"OnStateEnter", "OnStateExit", "OnStateUpdate"};
    for (auto& slot : slots) {
        const std::string site = std::string(kNames[kind]) + " of state behaviour " + slot.name;
        StateBehaviour* b = slot.behaviour.get();
        world().Invoke(*this, site.c_str(), [&] {
            if (kind == 0)
                b->OnStateEnter(*this, info, layer);
            else if (kind == 1)
                b->OnStateExit(*this, info, layer);
            else
                b->OnStateUpdate(*this, info, layer);
        });
    }
}

void AnimController::RunBehaviourCalls() {
    for (int round = 0; round < kMaxCallRounds && !calls_.empty(); ++round) {
        // Behaviours may queue more calls while these run. Swapping the list out keeps the loops
        // below off a vector that grows, and the new calls wait for the next round.
        std::vector<PendingCall> batch;
        batch.swap(calls_);
        // Exits first, then enters, each in the order they happened.
        for (const auto& c : batch)
            if (c.kind == CallKind::Exit) CallBehaviours(c.layer, c.state, 1);
        for (const auto& c : batch)
            if (c.kind == CallKind::Enter) CallBehaviours(c.layer, c.state, 0);
    }
}

void AnimController::Advance(float dt) {
    // Cleared before the asset check, so a controller without an asset reports no motion instead
    // of the last frame's.
    rootDelta_ = Vec3(0);
    rootYaw_ = 0;
    if (!asset_) return;
    advancing_ = true;
    const float scaled = dt * speed;
    for (std::size_t l = 0; l < layers_.size(); ++l) {
        const int layer = static_cast<int>(l);
        LayerRun& run = layers_[l];
        const LayerDef& def = asset_->layers[l];
        // The first layer is the base and always counts fully, whatever weight was set on it.
        const float layerWeight = l == 0 ? 1.0f : run.weight;
        // Uses the time elapsed before this step: 0.1 s into a 0.4 s transition the source gets
        // 0.75 and the destination 0.25.
        const float blend =
            run.inTransition ? std::clamp(run.elapsed / run.duration, 0.0f, 1.0f) : 0.0f;
        AdvancePlayback(layer, run.cur, scaled, (1 - blend) * layerWeight);
        if (run.inTransition) {
            AdvancePlayback(layer, run.next, scaled, blend * layerWeight);
            // The absolute speed lets a transition finish during reversed playback too; at speed 0
            // it stands still.
            run.elapsed += dt * std::abs(speed);
            if (run.elapsed >= run.duration) CompleteTransition(layer);
            // A layer in transition tests no new ones, not even in the frame its transition
            // completes.
            continue;
        }
        const StateDef& cur = def.states[static_cast<std::size_t>(run.cur.state)];
        auto attempt = [&](int index) {
            const TransitionDef& t = def.transitions[static_cast<std::size_t>(index)];
            // Without this an any-state transition whose conditions keep holding would restart its
            // own destination over and over.
            if (t.from < 0 && t.to == run.cur.state && !t.canTransitionToSelf) return false;
            if (!ExitTimeReached(t, cur, run.cur) || !ConditionsHold(t)) return false;
            StartTransition(layer, t);
            return true;
        };
        bool started = false;
        // At most one transition starts per layer and frame. The search must stop there, as an
        // instant transition has already replaced run.cur.
        for (int index : def.anyState)
            if ((started = attempt(index))) break;
        if (!started)
            for (int index : cur.transitions)
                if (attempt(index)) break;
    }
    // Only the reported motion is dropped; the states themselves have advanced as usual.
    if (zeroRootMotion_) {
        rootDelta_ = Vec3(0);
        rootYaw_ = 0;
        zeroRootMotion_ = false;
    }
    // Enter and exit calls wait until all layers have advanced, so behaviours see finished layers
    // and cannot change one halfway through its step.
    RunBehaviourCalls();
    for (std::size_t l = 0; l < layers_.size() && !hasPendingAsset_; ++l) {
        // Both states are read before the calls, because an update may switch the layer's state.
        const int cur = layers_[l].cur.state;
        const int next = layers_[l].inTransition ? layers_[l].next.state : -1;
        CallBehaviours(static_cast<int>(l), cur, 2);
        if (next >= 0) CallBehaviours(static_cast<int>(l), next, 2);
    }
    // Delivers the enter and exit calls caused by the updates within the same frame.
    RunBehaviourCalls();
    advancing_ = false;
    // An asset handed over during the advance is swapped in only now. Doing it earlier would
    // replace the layers, states and behaviour slots that the loops above are using.
    if (hasPendingAsset_) {
        hasPendingAsset_ = false;
        asset_ = std::move(pendingAsset_);
        pendingAsset_.reset();
        Reset();
    }
}

// Returns false for a state without motion and leaves `out` as it was, so the caller must give
// that pose no weight.
bool AnimController::StatePose(const StateDef& s, double norm, Pose& out) const {
    if (s.clip) {
        s.clip->Sample(s.clip->WrapTime(norm * s.clip->length, s.clip->wrapMode), out);
        return true;
    }
    if (!s.hasTree) return false;
    TreeWeights(s.tree, weightScratch_);
    PoseBlender blender;
    Pose child;
    for (std::size_t i = 0; i < s.tree.children.size(); ++i) {
        const float w = weightScratch_[i];
        if (!(w > 0)) continue;
        const BlendChild& c = s.tree.children[i];
        // All children are sampled at the same fraction: at 0.5 a 1.2 s clip is read at 0.6 s and
        // a 0.8 s clip at 0.4 s.
        float t = c.clip->WrapTime(norm * c.clip->length, c.clip->wrapMode);
        // A child with negative speed is read from its end: 0.2 s into a 0.8 s clip becomes 0.6 s.
        // AdvancePlayback flips the sign of its root motion to match.
        if (c.speed < 0) t = c.clip->length - t;
        c.clip->Sample(t, child);
        blender.Add(child, w);
    }
    blender.Finish(out);
    return true;
}

// Builds the pose from the bottom layer up, starting from the bind pose, which is also the result
// without an asset. Playback times are only read, so sampling again without an Advance gives the
// same pose.
void AnimController::SamplePose(Pose& out) const {
    out.SetBind();
    if (!asset_) return;
    Pose a, b, mixed;
    for (std::size_t l = 0; l < layers_.size(); ++l) {
        const LayerRun& run = layers_[l];
        const LayerDef& def = asset_->layers[l];
        const float blend =
            run.inTransition ? std::clamp(run.elapsed / run.duration, 0.0f, 1.0f) : 0.0f;
        const bool hasA =
            StatePose(def.states[static_cast<std::size_t>(run.cur.state)], run.cur.norm, a);
        const bool hasB =
            run.inTransition &&
            StatePose(def.states[static_cast<std::size_t>(run.next.state)], run.next.norm, b);
        // A side without motion gets no weight, so `total` drops below 1 while a transition blends
        // with an empty state.
        const float wa = hasA ? 1 - blend : 0, wb = hasB ? blend : 0;
        if (l == 0) {
            PoseBlender blender;  // a state without motion blends towards the bind pose
            blender.Add(a, wa);
            blender.Add(b, wb);
            blender.Finish(out);
            continue;
        }
        // Dividing by the total makes the mix full strength, and the missing share lowers the
        // layer's weight instead. Going from an empty state to a clip at blend 0.25, the clip's
        // pose overrides the layers below by a quarter of the layer's weight, so the layer fades
        // in.
        const float total = wa + wb;
        if (!(total > 0) || !(run.weight > 0)) continue;
        PoseBlender blender;
        blender.Add(a, wa / total);
        blender.Add(b, wb / total);
        blender.Finish(mixed);
        OverridePose(out, mixed, run.weight * total, def.mask);
    }
}

}  // namespace ridge
