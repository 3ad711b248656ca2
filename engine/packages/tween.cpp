/*
 * Moves entities along easing curves by keeping a list of running moves and advancing it once per
 * animation step. MoveTo appends an entry, OnAnimate applies and retires it, and both Stop
 * overloads drop it without calling its completion handler. The Tween functions forward to the
 * system of the target's world and do not create one, so InstallTweening has to run first.
 */
#include "engine/packages/tween.h"

#include "engine/core/log.h"
#include "engine/core/time.h"

#include <algorithm>
#include <cmath>

namespace ridge {

TweenHandle TweenSystem::MoveTo(Entity& target, Vec3 position, float seconds, std::string_view ease,
                                TweenOptions options) {
    // Checked before Stop, so a refused call leaves the move already under way untouched.
    if (!math::IsFinite(position) || !std::isfinite(seconds) || !std::isfinite(options.delay)) {
        Log::Error("MoveTo '{}': position ({}, {}, {}), time {} s and delay {} s must be finite",
                   target.name, position.x, position.y, position.z, seconds, options.delay);
        return 0;
    }
    EaseFunction fn = FindEase(ease);
    if (!fn) {
        Log::Error(
            "MoveTo '{}': no easing curve named '{}' (valid: linear, easeIn/easeOut/"
            "easeInOut + Quad, Cubic, Quart, Quint, Sine, Expo, Circ, Back, Elastic, "
            "Bounce); moving linearly",
            target.name, ease);
        fn = FindEase("linear");
    }
    // Clearing first keeps at most one entry per entity; two would write the same position each
    // frame.
    Stop(target);
    Running r;
    r.handle = next_++;
    r.target = Ref<Entity>(&target);
    r.to = position;
    r.duration = std::max(0.0f, seconds);
    r.delay = std::max(0.0f, options.delay);
    r.local = options.local;
    r.ignoreTimeScale = options.ignoreTimeScale;
    r.ease = fn;
    r.onComplete = std::move(options.onComplete);
    tweens_.push_back(std::move(r));
    return tweens_.back().handle;
}

void TweenSystem::Stop(Entity& target) {
    const Ref<Entity> ref(&target);
    std::erase_if(tweens_, [&](const Running& r) { return r.target == ref; });
}

void TweenSystem::Stop(TweenHandle handle) {
    std::erase_if(tweens_, [&](const Running& r) { return r.handle == handle; });
}

bool TweenSystem::IsTweening(const Entity& target) const {
    const ObjectId id = target.Id();
    // The id comparison works on a const entity, and the reference itself must also still test
    // true.
    return std::any_of(tweens_.begin(), tweens_.end(),
                       [&](const Running& r) { return r.target.Id() == id && r.target; });
}

void TweenSystem::OnAnimate(float dt) {
    // Completion handlers may start or stop tweens: work on what exists now, collect finished.
    std::vector<std::function<void()>> completed;
    std::vector<TweenHandle> finished;
    const float real = Time::unscaledDeltaTime();
    for (std::size_t i = 0; i < tweens_.size(); ++i) {
        Running& r = tweens_[i];
        Entity* e = r.target.Get();
        if (!e || e->IsDestroying()) {
            finished.push_back(r.handle);
            continue;
        }
        // Skipped before the step is used, so neither the delay nor the elapsed time advances
        // while inactive.
        if (!e->activeInHierarchy()) continue;
        double step = r.ignoreTimeScale ? real : dt;
        if (!r.started) {
            r.delay -= step;
            if (r.delay > 0) continue;
            // A delay of 0.05 s with 0.02 s frames reaches -0.01 on the third, so the move starts
            // 0.01 s in rather than losing that time.
            step = -r.delay;  // the part of this frame after the wait
            r.started = true;
            r.from = r.local ? e->transform().localPosition() : e->transform().position();
        }
        r.elapsed += step;
        // A frame whose time lands within a microsecond of the end finishes the tween.
        const double duration = r.duration;
        // A zero duration takes the first branch, which also avoids dividing by zero.
        const double t = r.elapsed + 1e-6 >= duration ? 1.0 : r.elapsed / duration;
        const Vec3 p =
            t >= 1 ? r.to : math::LerpUnclamped(r.from, r.to, r.ease(static_cast<float>(t)));
        if (r.local)
            e->transform().SetLocalPosition(p);
        else
            e->transform().SetPosition(p);
        if (t >= 1) {
            finished.push_back(r.handle);
            // Moved out now because the entry is erased before the handlers run.
            if (r.onComplete) completed.push_back(std::move(r.onComplete));
        }
    }
    std::erase_if(tweens_, [&](const Running& r) {
        return std::find(finished.begin(), finished.end(), r.handle) != finished.end();
    });
    // The list is no longer being walked here, so handlers may change it. A tween started by one
    // first advances on the next step, and stopping a tween cannot cancel a handler already
    // collected.
    for (auto& fn : completed) {
        try {
            fn();
        } catch (const std::exception& ex) {
            Log::Error("tween completion handler failed: {}", ex.what());
        }
    }
}

TweenSystem& InstallTweening(World& world) {
    if (TweenSystem* existing = world.System<TweenSystem>()) return *existing;
    return world.AddSystem<TweenSystem>();
}

TweenHandle Tween::MoveTo(Entity& target, Vec3 position, float seconds, std::string_view ease,
                          TweenOptions options) {
    TweenSystem* s = target.world().System<TweenSystem>();
    if (!s) {
        Log::Error("MoveTo '{}': tweening is not installed (InstallTweening at start-up)",
                   target.name);
        return 0;
    }
    return s->MoveTo(target, position, seconds, ease, std::move(options));
}

void Tween::Stop(Entity& target) {
    if (TweenSystem* s = target.world().System<TweenSystem>()) s->Stop(target);
}

bool Tween::IsTweening(const Entity& target) {
    const TweenSystem* s = target.world().System<TweenSystem>();
    return s && s->IsTweening(target);
}

}  // namespace ridge
