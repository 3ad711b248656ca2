#pragma once
/// Delayed calls by name and timed sequences for every component of a world.
/// Components use them through Behaviour (Schedule, StartSequence, ...); World runs them.

#include "engine/core/object.h"
#include "engine/schedule/task.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ridge {

class Component;
class World;
struct MethodInfo;

class Scheduler {
public:
    explicit Scheduler(World& world) : world_(world) {}
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // ---- delayed calls ----
    /// Calls `owner`'s zero-argument method `name` after `delay` seconds of game time, then every
    /// `period` seconds when period > 0. Throws UnknownMethod, naming the class and the method,
    /// when the class has no such registered method.
    void Schedule(Component& owner, std::string_view name, double delay, double period = -1);
    /// Removes every pending call of that name for `owner`.
    void Cancel(const Component& owner, std::string_view name);
    /// Removes every pending call of `owner`.
    void CancelAll(const Component& owner);
    /// True when `owner` has a pending call of that name.
    bool IsScheduled(const Component& owner, std::string_view name) const;

    // ---- sequences ----
    /// Starts a sequence owned by `owner`: runs it at once up to its first wait.
    SequenceHandle Start(Component& owner, Task task);
    /// Stops a sequence; safe on a finished, stopped or empty handle.
    void Stop(SequenceHandle handle);
    /// Stops every sequence of `owner`.
    void StopAll(const Component& owner);
    /// True while the sequence has not ended.
    bool IsRunning(SequenceHandle handle) const;

    /// Drops everything of a component being destroyed.
    void Forget(const Component& owner);

    // ---- run by World ----
    /// Phase 4: runs due delayed calls, then resumes sequences whose wait is over.
    void RunFramePass();
    /// After each fixed step: resumes sequences waiting for it.
    void RunFixedStepPass();
    /// Number of fixed steps run so far.
    std::int64_t FixedStepCount() const { return fixedSteps_; }

private:
    struct Call {
        ObjectId owner;
        std::string name;
        const MethodInfo* method = nullptr;
        double period = -1;
    };
    struct Sequence {
        std::uint64_t id = 0;
        ObjectId owner;
        Task::Handle handle;
        bool running = false;
        bool stopped = false;
    };
    using CallKey = std::pair<double, std::uint64_t>;

    void Resume(Sequence& s);
    bool Ready(const Sequence& s) const;
    void BeginWait(Sequence& s);
    void Sweep();

    World& world_;
    std::map<CallKey, Call> calls_;
    std::uint64_t nextCallSeq_ = 1;
    std::vector<std::unique_ptr<Sequence>> sequences_;
    std::unordered_map<std::uint64_t, Sequence*> byId_;
    std::uint64_t nextSequenceId_ = 1;
    std::int64_t fixedSteps_ = 0;
    int passDepth_ = 0;
};

}  // namespace ridge
