#pragma once
/// `App::DurationTimer`: a start/stop timer with a progress from 0 to 1, read on the frame clock
/// (game time) or on the physics clock (the game time of the current fixed step). The
/// integrated hero blends its upper-body animation layer with one.

namespace ridge::App {

class DurationTimer {
public:
    /// `useFixedTime`: read the physics clock instead of the frame clock.
    explicit DurationTimer(bool useFixedTime = false);

    /// Read the physics clock instead of the frame clock.
    bool useFixedTime = false;
    /// End time in seconds of the timer's clock; -1 while not running.
    float doneAt = -1;
    /// Start time in seconds of the timer's clock.
    float startedAt = 0;
    /// Length of the run in seconds.
    float duration = 0;

    /// Starts a run of `seconds` from now.
    void Run(float seconds);
    /// Now on the timer's clock, seconds.
    float GetTime() const;
    /// Running and now at or past the end.
    bool Done() const;
    /// Started and not stopped (done or not).
    bool Running() const;
    /// Running and not yet at the end.
    bool InProgress() const;
    /// Not running any more.
    void Stop();
    /// Pretends a run of `seconds` has just ended (on the timer's own clock).
    void FakeDone(float seconds);
    /// 0 when not running, 1 once past the end (and for a run of no length), else the elapsed
    /// fraction of the run.
    float GetProgress() const;
};

}  // namespace ridge::App
