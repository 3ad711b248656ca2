#pragma once
/// Timed sequences as C++20 coroutines.
///
///     Task HeroAnim::RollSequence() {
///         co_await Seconds(0.4f);          // game time, frozen at time scale 0
///         co_await NextFrame();            // one frame, at any time scale
///         co_await Until([this] { return grounded; });
///     }
///     rollSeq_ = StartSequence(RollSequence());
///
/// A sequence runs at once up to its first co_await, then resumes in the frame's sequence
/// phase. It is suspended while its object is inactive and destroyed with its component. Inside
/// a sequence, re-fetch through Refs after every co_await.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace ridge {

/// What a suspended sequence waits for.
struct WaitCondition {
    enum class Kind { None, GameSeconds, RealSeconds, Frames, Until, FixedStep, Sequence };
    Kind kind = Kind::None;
    /// GameSeconds / RealSeconds: seconds to wait, turned into `until` when the wait begins.
    double seconds = 0;
    /// GameSeconds / RealSeconds: clock value at which the wait ends.
    double until = 0;
    /// Frames / FixedStep: counter value after which the wait ends.
    std::int64_t after = 0;
    /// Until: checked once a frame.
    std::function<bool()> predicate;
    /// Sequence: id of the sequence waited for.
    std::uint64_t sequence = 0;
};

/// The return type of a timed sequence. Move-only; owned by the scheduler once started.
class Task {
public:
    struct promise_type {
        WaitCondition wait;
        std::exception_ptr error;

        Task get_return_object() {
            return Task(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : handle_(h) {}
    Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() {
        if (handle_) handle_.destroy();
    }

    /// Gives up ownership of the coroutine (the scheduler takes it).
    Handle Release() { return std::exchange(handle_, {}); }
    explicit operator bool() const { return static_cast<bool>(handle_); }

private:
    Handle handle_;
};

/// Base of the awaitables: stores the condition in the sequence's promise and suspends.
struct WaitAwaitable {
    WaitCondition condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) { h.promise().wait = std::move(condition); }
    void await_resume() const noexcept {}
};

/// Waits `s` seconds of game time (frozen at time scale 0). A wait of 0 or less lasts until the
/// next sequence pass.
WaitAwaitable Seconds(double s);
/// Waits `s` seconds of real time.
WaitAwaitable RealSeconds(double s);
/// Waits one frame, at any time scale.
WaitAwaitable NextFrame();
/// Waits until the predicate is true; checked once a frame, at any time scale.
WaitAwaitable Until(std::function<bool()> predicate);
/// Waits for the end of the next fixed step (never at time scale 0).
WaitAwaitable NextFixedStep();

/// A started sequence. Awaiting it waits until it has ended (at once if it already has).
struct SequenceHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(SequenceHandle, SequenceHandle) = default;

    bool await_ready() const noexcept;
    void await_suspend(Task::Handle h) const;
    void await_resume() const noexcept {}
};

}  // namespace ridge
