#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace fnd {

namespace detail {
struct LoopState;
}

// A one-shot or repeating call on a run loop. Fire times are read from the
// installed clock's monotonic time. The loop keeps a scheduled timer (and its
// block) alive until the last firing or until it is invalidated, so a caller
// keeps the handle only to invalidate it.
class Timer {
  public:
    using Block = std::function<void(Timer&)>;

    // Schedules a timer on the main loop.
    static std::shared_ptr<Timer> scheduledTimer(double interval, bool repeats, Block block);

    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    // Seconds between firings (for a one-shot timer: the delay it was made with).
    double interval() const { return static_cast<double>(intervalMillis_) / 1000.0; }
    bool repeats() const { return repeats_; }
    // Stops the timer for good and releases its block. Safe from any thread and
    // from inside the timer's own block.
    void invalidate();
    // False once invalidated or once a one-shot timer has fired.
    bool isValid() const { return valid_.load(std::memory_order_acquire); }
    // Monotonic milliseconds of the next firing.
    int64_t fireMillis() const;

  private:
    friend class RunLoop;
    friend struct detail::LoopState;
    Timer(std::weak_ptr<detail::LoopState> loop, int64_t intervalMillis, bool repeats, Block block);

    std::weak_ptr<detail::LoopState> loop_;
    const int64_t intervalMillis_;
    const bool repeats_;
    std::atomic<bool> valid_{true};
    // Guarded by the loop's mutex.
    int64_t fireMillis_ = 0;
    uint64_t sequence_ = 0;
    bool scheduled_ = false;
    Block block_;
};

// A file descriptor a run loop watches (RunLoop::watch). The loop keeps the
// watch (and its handler) until it is invalidated.
class DescriptorWatch {
  public:
    using Handler = std::function<void(short readyEvents)>;

    DescriptorWatch(const DescriptorWatch&) = delete;
    DescriptorWatch& operator=(const DescriptorWatch&) = delete;

    int fd() const { return fd_; }
    short events() const { return events_; }
    // Stops the watch for good and releases its handler. Safe from any thread
    // and from inside the handler.
    void invalidate();
    bool isValid() const { return valid_.load(std::memory_order_acquire); }

  private:
    friend class RunLoop;
    DescriptorWatch(std::weak_ptr<detail::LoopState> loop, int fd, short events, Handler handler);

    std::weak_ptr<detail::LoopState> loop_;
    const int fd_;
    const short events_;
    std::atomic<bool> valid_{true};
    Handler handler_;  // guarded by the loop's mutex
};

// A queue of tasks and timers run by one thread. `main()` is the program's
// loop; the first thread that drives a loop (run, runOnce, runUntilIdle) owns
// it, and other threads only post to it. Tasks run in the order they were
// posted; timers run in the order of their fire times (ties in scheduling
// order). Tasks and timer blocks must not throw.
class RunLoop {
  public:
    RunLoop();
    // Drops what is still pending; its timers become invalid.
    ~RunLoop();
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    // The main loop. It lives until the process ends.
    static RunLoop& main();

    // Queues a task. Safe from any thread.
    void async(std::function<void()> task);
    // Runs the task once `seconds` have passed on the clock. Safe from any thread;
    // the handle cancels it (invalidate).
    std::shared_ptr<Timer> after(double seconds, std::function<void()> task);
    // A timer that fires after `interval` seconds and, if `repeats`, every
    // `interval` after that. A repeating timer that fell behind fires once and
    // then keeps to its original rhythm, as a late phone timer does.
    std::shared_ptr<Timer> scheduleTimer(double interval, bool repeats, Timer::Block block);

    // Calls `handler` on the loop's thread, in a pass, whenever `fd` is ready
    // for `events` (poll flags; POLLERR/POLLHUP also count; a descriptor
    // found closed, POLLNVAL, is handed over once and unwatched). Readiness is
    // level-triggered: a handler that leaves the data unread is called again
    // at the next pass. The loop does not own the descriptor. Safe from any
    // thread.
    std::shared_ptr<DescriptorWatch> watch(int fd, short events, DescriptorWatch::Handler handler);

    // Runs tasks, timers and watches until stop(). Between them it sleeps until
    // new work arrives, a watched descriptor is ready or, on a clock that
    // advances by itself, the next timer is due.
    void run();
    // Makes run() return after the work in hand. Safe from any thread. A stop
    // asked for while run() is not running makes the next run() return at once.
    void stop();
    // One pass: the tasks queued when the pass starts, then the handlers of
    // the watched descriptors that are ready, then the timers due on the
    // clock. When nothing is there it first waits up to `maxWaitSeconds` of
    // real time for new work (or a timer's deadline on a real clock). Returns
    // the number of tasks, handlers and timer firings run.
    size_t runOnce(double maxWaitSeconds = 0);
    // Passes until one finds nothing to run; never waits for real time.
    size_t runUntilIdle();
    // Runs the loop while `seconds` pass on the clock, or until `done` answers
    // true (asked before each turn). On a clock that advances by itself a
    // turn waits up to kTurnSeconds of real time for work; on one that does
    // not, a turn lets the clock pass to the next timer due on the way (at
    // last to the end) and runs what is due there, never waiting for real
    // time, so a repeating timer fires once per interval. Returns whether
    // `done` answered true.
    bool runFor(double seconds, const std::function<bool()>& done = {});
    static constexpr double kTurnSeconds = 0.05;
    // Wakes a waiting run()/runOnce() so that it looks at the clock again.
    void wakeUp();

    // Monotonic milliseconds of the earliest scheduled timer.
    std::optional<int64_t> nextFireMillis() const;
    // Whether the calling thread is the one that drives this loop.
    bool isCurrent() const;
    // Drops queued tasks and scheduled timers (tests between cases; shutdown).
    void discardPending();

  private:
    bool enter();
    size_t runTimers();
    size_t runWatches(const std::vector<std::pair<std::shared_ptr<DescriptorWatch>, short>>& ready);

    std::shared_ptr<detail::LoopState> state_;
};

}  // namespace fnd
