/*
 * Runs two kinds of deferred work against the world's clocks: named method calls kept in a map
 * ordered by due time, and coroutines that suspend on a wait condition. An awaitable stores the
 * condition in the coroutine's promise, BeginWait turns it into an absolute target after
 * suspension, and Ready tests that target in later passes. Owners are held by id and looked up
 * before each use, so a destroyed component is noticed. Stopping merely marks a sequence; Sweep
 * frees it once no pass is iterating.
 */
#include "engine/schedule/scheduler.h"

#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

#include <algorithm>

namespace ridge {

// ---------------------------------------------------------------- awaitables

WaitAwaitable Seconds(double s) {
    WaitCondition c;
    c.kind = WaitCondition::Kind::GameSeconds;
    // Holds just the duration; the deadline is computed when the sequence has suspended.
    c.seconds = s;
    return {std::move(c)};
}

WaitAwaitable RealSeconds(double s) {
    WaitCondition c;
    c.kind = WaitCondition::Kind::RealSeconds;
    c.seconds = s;
    return {std::move(c)};
}

WaitAwaitable NextFrame() {
    WaitCondition c;
    c.kind = WaitCondition::Kind::Frames;
    return {std::move(c)};
}

WaitAwaitable Until(std::function<bool()> predicate) {
    WaitCondition c;
    c.kind = WaitCondition::Kind::Until;
    c.predicate = std::move(predicate);
    return {std::move(c)};
}

WaitAwaitable NextFixedStep() {
    WaitCondition c;
    c.kind = WaitCondition::Kind::FixedStep;
    return {std::move(c)};
}

bool SequenceHandle::await_ready() const noexcept {
    World* w = World::Current();
    // With no current world, or when the awaited sequence has ended, the awaiting coroutine
    // continues without suspending.
    return !w || !w->scheduler().IsRunning(*this);
}

void SequenceHandle::await_suspend(Task::Handle h) const {
    WaitCondition c;
    c.kind = WaitCondition::Kind::Sequence;
    c.sequence = id;
    h.promise().wait = std::move(c);
}

// ---------------------------------------------------------------- delayed calls

Scheduler::~Scheduler() {
    // The scheduler owns the coroutine frames, so those still suspended must be destroyed by hand.
    for (auto& s : sequences_)
        if (s->handle) s->handle.destroy();
}

void Scheduler::Schedule(Component& owner, std::string_view name, double delay, double period) {
    const ComponentType* type = owner.Type();
    // Resolving the method now makes a wrong name fail at the scheduling call instead of when the
    // call falls due.
    const MethodInfo* method = type ? type->FindMethod(name, ArgKind::None) : nullptr;
    if (!method) {
        std::string why = type && type->HasMethodNamed(name)
                              ? "takes an argument; delayed calls need a method without one"
                              : "is not a registered method of that class";
        throw UnknownMethod("delayed call: " + std::string(owner.TypeName()) + "." +
                            std::string(name) + " " + why);
    }
    const double now = world_.time().time;
    // At time 10 a delay of 2 gives the key {12, n}, and a negative delay counts as 0. The rising
    // number n keeps calls with equal due times in the order they were scheduled.
    calls_.emplace(CallKey{now + std::max(0.0, delay), nextCallSeq_++},
                   Call{owner.Id(), std::string(name), method, period});
}

void Scheduler::Cancel(const Component& owner, std::string_view name) {
    std::erase_if(calls_, [&](const auto& kv) {
        return kv.second.owner == owner.Id() && kv.second.name == name;
    });
}

void Scheduler::CancelAll(const Component& owner) {
    std::erase_if(calls_, [&](const auto& kv) { return kv.second.owner == owner.Id(); });
}

bool Scheduler::IsScheduled(const Component& owner, std::string_view name) const {
    return std::any_of(calls_.begin(), calls_.end(), [&](const auto& kv) {
        return kv.second.owner == owner.Id() && kv.second.name == name;
    });
}

// ---------------------------------------------------------------- sequences

SequenceHandle Scheduler::Start(Component& owner, Task task) {
    // Takes the coroutine frame over from the task; an empty task yields an empty handle.
    Task::Handle h = task.Release();
    if (!h) return {};
    auto seq = std::make_unique<Sequence>();
    seq->id = nextSequenceId_++;
    seq->owner = owner.Id();
    seq->handle = h;
    Sequence& s = *seq;
    // Registered before the first resume, so the sequence can already be found by id while its
    // body runs.
    byId_[s.id] = &s;
    sequences_.push_back(std::move(seq));
    Resume(s);
    // The id is copied out before Sweep, which may free a sequence that finished in its first run.
    SequenceHandle handle{s.id};
    Sweep();
    return handle;
}

void Scheduler::Stop(SequenceHandle handle) {
    auto it = byId_.find(handle.id);
    if (it == byId_.end()) return;
    it->second->stopped = true;
    Sweep();
}

void Scheduler::StopAll(const Component& owner) {
    for (auto& s : sequences_)
        if (s->owner == owner.Id()) s->stopped = true;
    Sweep();
}

bool Scheduler::IsRunning(SequenceHandle handle) const {
    auto it = byId_.find(handle.id);
    return it != byId_.end() && !it->second->stopped;
}

void Scheduler::Forget(const Component& owner) {
    CancelAll(owner);
    StopAll(owner);
}

// Fixes the target from the current clocks: at time 5 a wait of 2 seconds ends at 7, and a frame
// wait begun in frame 10 ends in frame 11. Predicate and sequence waits need no starting point, as
// they are polled.
void Scheduler::BeginWait(Sequence& s) {
    WaitCondition& w = s.handle.promise().wait;
    const TimeState& t = world_.time();
    switch (w.kind) {
        case WaitCondition::Kind::GameSeconds: w.until = t.time + w.seconds; break;
        case WaitCondition::Kind::RealSeconds: w.until = t.unscaledTime + w.seconds; break;
        case WaitCondition::Kind::Frames: w.after = t.frameCount; break;
        case WaitCondition::Kind::FixedStep: w.after = fixedSteps_; break;
        default: break;
    }
}

void Scheduler::Resume(Sequence& s) {
    Object* owner = ObjectRegistry::Find(s.owner);
    if (!owner) {
        s.stopped = true;
        return;
    }
    auto& component = static_cast<Component&>(*owner);
    // While this flag is set, Sweep keeps the frame even if the body stops its own sequence.
    s.running = true;
    s.handle.resume();
    s.running = false;
    if (auto error = s.handle.promise().error) {
        // The stored exception is cleared and reported against the owner, and the sequence then
        // ends instead of waiting again.
        s.handle.promise().error = nullptr;
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            world_.ReportFailure(component, "sequence", e.what());
        } catch (...) {
            world_.ReportFailure(component, "sequence", "unknown exception");
        }
        s.stopped = true;
        return;
    }
    if (s.handle.done()) {
        s.stopped = true;
        return;
    }
    // Reached just when the coroutine suspended without finishing, so its promise holds a fresh
    // condition.
    BeginWait(s);
}

bool Scheduler::Ready(const Sequence& s) const {
    const WaitCondition& w = s.handle.promise().wait;
    const TimeState& t = world_.time();
    switch (w.kind) {
        case WaitCondition::Kind::None: return true;
        case WaitCondition::Kind::GameSeconds: return t.time >= w.until;
        case WaitCondition::Kind::RealSeconds: return t.unscaledTime >= w.until;
        case WaitCondition::Kind::Frames: return t.frameCount > w.after;
        case WaitCondition::Kind::FixedStep: return false;  // resumed by RunFixedStepPass
        case WaitCondition::Kind::Until: return !w.predicate || w.predicate();
        // A stopped sequence counts as ended even before it is swept, so its waiter need not wait
        // for the cleanup.
        case WaitCondition::Kind::Sequence: return !IsRunning(SequenceHandle{w.sequence});
    }
    return true;
}

void Scheduler::Sweep() {
    // Passes walk sequences_ by index, so erasing in the middle of one would shift elements under
    // the loop; the pass sweeps when it ends.
    if (passDepth_ > 0) return;
    std::erase_if(sequences_, [&](const std::unique_ptr<Sequence>& s) {
        // Destroying a coroutine that is not suspended is undefined behaviour, hence the running
        // check.
        if (!s->stopped || s->running) return false;
        byId_.erase(s->id);
        s->handle.destroy();
        return true;
    });
}

void Scheduler::RunFramePass() {
    ++passDepth_;
    // Delayed calls: everything due now that was scheduled before this pass began.
    const std::uint64_t limit = nextCallSeq_;
    const double now = world_.time().time;
    while (!calls_.empty()) {
        auto it = calls_.begin();
        // Calls added during this pass are due at now or later and carry higher numbers, so older
        // due calls sort ahead of them and stopping here skips none.
        if (it->first.first > now || it->first.second >= limit) break;
        Call call = std::move(it->second);
        const double due = it->first.first;
        // Removed before the method runs, since that method may itself schedule or cancel calls
        // and change the map.
        calls_.erase(it);
        Object* owner = ObjectRegistry::Find(call.owner);
        if (!owner) continue;
        auto& component = static_cast<Component&>(*owner);
        // The next time counts from the due time, which avoids drift: due 1.0 with period 0.5
        // gives 1.5 when run at 1.2. Run at 3.0, it gives 3.0, so missed repeats collapse into one
        // call in the next pass.
        if (call.period > 0) {
            // Re-queued before the call so the method may cancel its own repetition.
            calls_.emplace(CallKey{std::max(due + call.period, now), nextCallSeq_++}, call);
        }
        const MethodInfo* method = call.method;
        world_.Invoke(component, call.name.c_str(), [&] { method->invoke(component, {}); });
    }

    // Sequences: those that existed before this pass, whose object is active.
    const std::size_t count = sequences_.size();
    for (std::size_t i = 0; i < count; ++i) {
        // A resumed body may start sequences and make the vector reallocate, but the Sequence
        // lives on the heap and this reference stays valid.
        Sequence& s = *sequences_[i];
        if (s.stopped || s.running) continue;
        Object* owner = ObjectRegistry::Find(s.owner);
        if (!owner) {
            s.stopped = true;
            continue;
        }
        // Inactive owners are skipped while their deadlines stand, so a wait that expired
        // meanwhile ends in the first pass after reactivation.
        if (!static_cast<Component*>(owner)->entity().activeInHierarchy()) continue;
        if (s.handle.promise().wait.kind == WaitCondition::Kind::FixedStep) continue;
        if (Ready(s)) Resume(s);
    }
    --passDepth_;
    Sweep();
}

void Scheduler::RunFixedStepPass() {
    // Counted before the loop: a wait begun at count 3 resumes when this makes it 4, and a new
    // wait begun then records 4 and needs the next step.
    ++fixedSteps_;
    ++passDepth_;
    const std::size_t count = sequences_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Sequence& s = *sequences_[i];
        if (s.stopped || s.running) continue;
        const WaitCondition& w = s.handle.promise().wait;
        if (w.kind != WaitCondition::Kind::FixedStep || fixedSteps_ <= w.after) continue;
        Object* owner = ObjectRegistry::Find(s.owner);
        if (!owner) {
            s.stopped = true;
            continue;
        }
        if (!static_cast<Component*>(owner)->entity().activeInHierarchy()) continue;
        Resume(s);
    }
    // Must come before Sweep, which does nothing while the depth is above zero.
    --passDepth_;
    Sweep();
}

}  // namespace ridge
