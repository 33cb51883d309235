/*
 * Runs queued tasks, timers and descriptor handlers on one owning thread while other threads post
 * work to it. Everything shared sits in a LoopState behind one mutex; timers and watches refer
 * back to it weakly, so a handle may outlive its loop. A post changes that state under the lock
 * and rings an eventfd if the owner is asleep in poll(). Each pass of runOnce() waits if it may,
 * takes work out under the lock and calls it with the lock released, so callbacks can post,
 * invalidate or schedule freely. The first thread to drive the loop becomes its owner, and a pass
 * tried from another thread runs nothing.
 */
#include "platform/foundation/RunLoop.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <deque>
#include <limits>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"

namespace fnd {

namespace detail {

struct LoopState {
    using Key = std::pair<int64_t, uint64_t>;  // fire time, scheduling sequence

    LoopState();
    ~LoopState();

    // Guards the queues and flags below and also the changing fields of timers and watches. It is
    // not held while a task, block or handler runs, as these take it themselves when they post.
    mutable std::mutex mutex;
    std::deque<std::function<void()>> tasks;
    // Ordered by fire time, then by sequence, so begin() is the next timer due. Two timers due at
    // 500 with sequences 3 and 4 fire in that order.
    std::map<Key, std::shared_ptr<Timer>> timers;
    std::vector<std::shared_ptr<DescriptorWatch>> watches;
    uint64_t nextSequence = 1;
    // Stays set until run() consumes it or discardPending() clears it; while it is set, runOnce()
    // does not wait.
    bool stopRequested = false;
    // Remembers a wake-up that came while the owner was not asleep, so its next wait ends at once.
    // Each pass clears it.
    bool woken = false;
    // Set while the owner sleeps in poll(); only then does a post ring the bell.
    bool sleeping = false;
    // The door bell: an eventfd the owner polls beside the watched descriptors.
    int bell = -1;
    // The default id means that no thread has driven the loop yet; enter() fills it in once.
    std::atomic<std::thread::id> owner{};

    // Caller holds the mutex.
    void schedule(const std::shared_ptr<Timer>& timer, int64_t fireMillis);
    // Caller holds the mutex: wakes a sleeping owner.
    void ring();
    // Empties the bell after a wake-up.
    void silence();
};

}  // namespace detail

namespace {

constexpr const char* kRunLoopTag = "RunLoop";
// About 30 years; keeps the arithmetic on fire times far from overflow.
constexpr double kMaxMillis = 1e12;

// Rounds to the nearest millisecond, so 0.0004 s gives 0 and 0.0016 s gives 2. The cap is applied
// before rounding because llround has no defined result for infinity or values beyond its range.
int64_t toMillis(double seconds) {
    if (!(seconds > 0)) return 0;  // also NaN
    double ms = seconds * 1000.0;
    return ms > kMaxMillis ? static_cast<int64_t>(kMaxMillis) : std::llround(ms);
}

int64_t nowMillis() {
    return Clock::current().monotonicMillis();
}

}  // namespace

detail::LoopState::LoopState() {
    bell = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (bell < 0) Log::error(kRunLoopTag, "no eventfd; the loop looks for work every 10 ms");
}

detail::LoopState::~LoopState() {
    if (bell >= 0) ::close(bell);
}

// The caller holds the mutex, which makes the test of `sleeping` reliable: an owner that is not
// asleep looks at the queues under the same mutex before it next sleeps, so it needs no bell.
void detail::LoopState::ring() {
    if (!sleeping || bell < 0) return;
    const uint64_t one = 1;
    // A full counter still wakes the poller, so a failed write loses nothing.
    [[maybe_unused]] ssize_t n = ::write(bell, &one, sizeof one);
}

// One read takes the whole eventfd counter back to zero, however many rings it holds. The
// descriptor is non-blocking, so reading an empty bell returns at once.
void detail::LoopState::silence() {
    uint64_t count;
    if (bell >= 0) [[maybe_unused]] ssize_t n = ::read(bell, &count, sizeof count);
}

// The time and sequence kept in the timer must equal its map key, since invalidate() rebuilds the
// key from them to find the entry.
void detail::LoopState::schedule(const std::shared_ptr<Timer>& timer, int64_t fireMillis) {
    timer->fireMillis_ = fireMillis;
    timer->sequence_ = nextSequence++;
    timer->scheduled_ = true;
    timers.emplace(Key{fireMillis, timer->sequence_}, timer);
}

// --- Timer

Timer::Timer(std::weak_ptr<detail::LoopState> loop, int64_t intervalMillis, bool repeats,
             Block block)
    : loop_(std::move(loop)),
      intervalMillis_(intervalMillis),
      repeats_(repeats),
      block_(std::move(block)) {}

std::shared_ptr<Timer> Timer::scheduledTimer(double interval, bool repeats, Block block) {
    return RunLoop::main().scheduleTimer(interval, repeats, std::move(block));
}

void Timer::invalidate() {
    // Only the first call gets past the exchange. The flag falls before the mutex is taken, so
    // runTimers() either sees it and does not reschedule, or has already rescheduled and the entry
    // is removed below.
    if (!valid_.exchange(false, std::memory_order_acq_rel)) return;
    auto state = loop_.lock();
    if (!state) return;
    // Released after the lock: a captured object's destructor may post to the loop.
    Block released;
    std::shared_ptr<Timer> unscheduled;
    {
        std::lock_guard lock(state->mutex);
        if (scheduled_) {
            auto it = state->timers.find({fireMillis_, sequence_});
            if (it != state->timers.end()) {
                unscheduled = std::move(it->second);
                // No ring is needed: an owner sleeping towards this deadline wakes, finds the
                // timer gone and works out its next wait.
                state->timers.erase(it);
            }
            scheduled_ = false;
        }
        // While the block runs the loop holds it; it drops it on return.
        released = std::move(block_);
        // A moved-from std::function has an unspecified state, so it is emptied explicitly.
        block_ = nullptr;
    }
}

int64_t Timer::fireMillis() const {
    auto state = loop_.lock();
    // With the state gone nothing can reschedule the timer, so the last value is read without a
    // lock.
    if (!state) return fireMillis_;
    std::lock_guard lock(state->mutex);
    return fireMillis_;
}

// --- RunLoop

RunLoop::RunLoop() : state_(std::make_shared<detail::LoopState>()) {}

RunLoop::~RunLoop() {
    discardPending();
}

RunLoop& RunLoop::main() {
    // Never destroyed: worker threads may still post to it while statics go away.
    static RunLoop* loop = new RunLoop();
    return *loop;
}

void RunLoop::async(std::function<void()> task) {
    // Calling an empty std::function throws, so an empty task is dropped here rather than queued.
    if (!task) return;
    std::lock_guard lock(state_->mutex);
    state_->tasks.push_back(std::move(task));
    state_->ring();
}

// Wraps the task in a one-shot timer. A zero, negative or NaN delay becomes 0 ms, which makes the
// timer due at once; it still runs from a pass of the loop, not from this call.
std::shared_ptr<Timer> RunLoop::after(double seconds, std::function<void()> task) {
    auto timer = std::shared_ptr<Timer>(
        new Timer(state_, toMillis(seconds), false, [task = std::move(task)](Timer&) {
            if (task) task();
        }));
    {
        std::lock_guard lock(state_->mutex);
        state_->schedule(timer, nowMillis() + timer->intervalMillis_);
        state_->ring();
    }
    return timer;
}

std::shared_ptr<Timer> RunLoop::scheduleTimer(double interval, bool repeats, Timer::Block block) {
    int64_t ms = toMillis(interval);
    // A repeating timer of no length would keep a pass busy for ever.
    if (repeats && ms < 1) ms = 1;
    auto timer = std::shared_ptr<Timer>(new Timer(state_, ms, repeats, std::move(block)));
    {
        std::lock_guard lock(state_->mutex);
        state_->schedule(timer, nowMillis() + ms);
        state_->ring();
    }
    return timer;
}

bool RunLoop::enter() {
    std::thread::id self = std::this_thread::get_id();
    std::thread::id expected{};
    // A failed exchange writes the present owner into `expected`, so the second test lets the
    // owning thread in again, including from a nested call.
    if (state_->owner.compare_exchange_strong(expected, self) || expected == self) return true;
    Log::error(kRunLoopTag, "a run loop is driven only by the thread that first ran it");
    return false;
}

bool RunLoop::isCurrent() const {
    return state_->owner.load() == std::this_thread::get_id();
}

void RunLoop::run() {
    if (!enter()) return;
    for (;;) {
        {
            std::lock_guard lock(state_->mutex);
            // The flag is consumed as it is seen, so one stop() ends one run(). Work queued before
            // the stop is left for a later pass if the flag is found here first.
            if (state_->stopRequested) {
                state_->stopRequested = false;
                return;
            }
        }
        runOnce(std::numeric_limits<double>::infinity());
    }
}

void RunLoop::stop() {
    std::lock_guard lock(state_->mutex);
    state_->stopRequested = true;
    state_->woken = true;
    state_->ring();
}

void RunLoop::wakeUp() {
    std::lock_guard lock(state_->mutex);
    // Ends the wait even when there is no work, which matters on a clock that does not advance by
    // itself: there the owner sleeps without regard to timer deadlines.
    state_->woken = true;
    state_->ring();
}

// --- Descriptor watches

DescriptorWatch::DescriptorWatch(std::weak_ptr<detail::LoopState> loop, int fd, short events,
                                 Handler handler)
    : loop_(std::move(loop)), fd_(fd), events_(events), handler_(std::move(handler)) {}

void DescriptorWatch::invalidate() {
    if (!valid_.exchange(false, std::memory_order_acq_rel)) return;
    auto state = loop_.lock();
    if (!state) return;
    // Released after the lock, as a timer's block is.
    Handler released;
    std::shared_ptr<DescriptorWatch> unwatched;
    {
        std::lock_guard lock(state->mutex);
        auto& w = state->watches;
        auto it = std::find_if(w.begin(), w.end(), [this](const auto& p) { return p.get() == this; });
        if (it != w.end()) {
            unwatched = std::move(*it);
            w.erase(it);
        }
        released = std::move(handler_);
        handler_ = nullptr;
        // Makes a sleeping owner poll again with a list that no longer has this descriptor.
        state->ring();
    }
}

std::shared_ptr<DescriptorWatch> RunLoop::watch(int fd, short events,
                                                DescriptorWatch::Handler handler) {
    auto watch = std::shared_ptr<DescriptorWatch>(
        new DescriptorWatch(state_, fd, events, std::move(handler)));
    // A negative descriptor or an empty handler yields a handle that is already invalid and never
    // enters the list, so callers get a non-null pointer either way.
    if (fd < 0 || !watch->handler_) {
        watch->valid_.store(false, std::memory_order_release);
        return watch;
    }
    std::lock_guard lock(state_->mutex);
    state_->watches.push_back(watch);
    // A sleeping owner polls the new descriptor from its next sleep on.
    state_->ring();
    return watch;
}

size_t RunLoop::runWatches(
    const std::vector<std::pair<std::shared_ptr<DescriptorWatch>, short>>& ready) {
    size_t ran = 0;
    for (const auto& [watch, revents] : ready) {
        DescriptorWatch::Handler handler;
        {
            std::lock_guard lock(state_->mutex);
            if (!watch->isValid()) continue;  // invalidated by an earlier handler
            // Copied, not moved, because the watch will need its handler again. The copy also
            // keeps the running closure alive if the handler invalidates its own watch.
            handler = watch->handler_;
        }
        handler(revents);
        // poll() reports a closed descriptor at once on every call, so keeping the watch would
        // stop the loop from ever sleeping.
        if (revents & POLLNVAL) watch->invalidate();
        ++ran;
    }
    return ran;
}

namespace {

// Polls the bell and the watched descriptors for up to `timeoutMillis`
// (-1: no limit); the ready watches are added to `ready`. The caller holds
// `lock`, which is released while it polls.
void pollDescriptors(detail::LoopState& s, std::unique_lock<std::mutex>& lock, int timeoutMillis,
                     std::vector<std::pair<std::shared_ptr<DescriptorWatch>, short>>& ready) {
    // The copy keeps the watches alive and their indexes fixed while the lock is released, so
    // fds[i + 1] belongs to watched[i] even if the list changes meanwhile.
    std::vector<std::shared_ptr<DescriptorWatch>> watched = s.watches;
    std::vector<pollfd> fds;
    fds.reserve(watched.size() + 1);
    // The bell has slot 0 even when it is -1, since poll() ignores negative descriptors.
    fds.push_back({s.bell, POLLIN, 0});
    for (const auto& w : watched) fds.push_back({w->fd(), w->events(), 0});
    // Without a bell a sleeper looks for new work every 10 ms.
    if (s.bell < 0 && (timeoutMillis < 0 || timeoutMillis > 10)) timeoutMillis = 10;
    // Set before the lock is released, so a post that gets in between sees it and rings; the
    // pending bell then ends the poll at once.
    s.sleeping = timeoutMillis != 0;
    lock.unlock();
    int n;
    // Only a zero-time poll is repeated after a signal. A longer one returns to runOnce(), which
    // works out afresh how much time is left.
    do n = ::poll(fds.data(), fds.size(), timeoutMillis);
    while (n < 0 && errno == EINTR && timeoutMillis == 0);
    if (n > 0 && (fds[0].revents & POLLIN)) s.silence();
    lock.lock();
    s.sleeping = false;
    if (n <= 0) return;
    for (size_t i = 0; i < watched.size(); ++i) {
        const short revents = fds[i + 1].revents;
        if (revents == 0) continue;
        // Compares watches, not descriptors, so two watches on one descriptor each get their own
        // entry.
        auto known = std::find_if(ready.begin(), ready.end(),
                                  [&](const auto& p) { return p.first == watched[i]; });
        if (known == ready.end()) ready.emplace_back(watched[i], revents);
    }
}

}  // namespace

size_t RunLoop::runOnce(double maxWaitSeconds) {
    if (!enter()) return 0;
    auto& s = *state_;
    size_t pending = 0;
    std::vector<std::pair<std::shared_ptr<DescriptorWatch>, short>> ready;
    {
        std::unique_lock lock(s.mutex);
        if (maxWaitSeconds > 0) {
            using std::chrono::steady_clock;
            const bool forever = std::isinf(maxWaitSeconds);
            // An endless wait uses the greatest time point as a marker, which becomes the poll
            // timeout -1 below unless a timer sets a nearer deadline.
            const auto giveUp =
                forever ? steady_clock::time_point::max()
                        : steady_clock::now() + std::chrono::milliseconds(toMillis(maxWaitSeconds));
            for (;;) {
                if (!s.tasks.empty() || s.woken || s.stopRequested || !ready.empty()) break;
                Clock& clock = Clock::current();
                auto until = giveUp;
                if (!s.timers.empty()) {
                    int64_t due = s.timers.begin()->first.first - clock.monotonicMillis();
                    if (due <= 0) break;
                    // Only a clock that moves by itself brings the deadline closer.
                    if (clock.advancesByItself()) {
                        until =
                            std::min(until, steady_clock::now() + std::chrono::milliseconds(due));
                    }
                }
                int timeout = -1;
                if (until != steady_clock::time_point::max()) {
                    // Rounded up, because 0.4 ms rounded down would be a zero timeout and the loop
                    // would spin until the deadline. A wait too long for an int is clamped, and
                    // the loop goes round again.
                    const auto left = std::chrono::ceil<std::chrono::milliseconds>(
                        until - steady_clock::now());
                    timeout = static_cast<int>(
                        std::clamp<int64_t>(left.count(), 0, std::numeric_limits<int>::max()));
                }
                pollDescriptors(s, lock, timeout, ready);
                // The caller's time is used up. If `until` was a timer's deadline instead, the
                // next round finds that timer due and leaves there.
                if (timeout == 0 && until == giveUp) break;
            }
        }
        // Descriptors that became ready while the loop was busy.
        if (ready.empty() && !s.watches.empty()) pollDescriptors(s, lock, 0, ready);
        // Cleared under the same lock that counts the tasks, so a wake-up asked for after this
        // point is kept for the next pass.
        s.woken = false;
        pending = s.tasks.size();
    }

    // Only the tasks present now: a task that posts another does not starve timers.
    size_t ran = 0;
    // New tasks go to the back, so the first `pending` ones are those present at the count. With
    // three queued and the second posting another, three run and the fourth waits for the next
    // pass.
    for (; ran < pending; ++ran) {
        std::function<void()> task;
        {
            std::lock_guard lock(s.mutex);
            if (s.tasks.empty()) break;  // discarded meanwhile
            task = std::move(s.tasks.front());
            s.tasks.pop_front();
        }
        task();
    }
    return ran + runWatches(ready) + runTimers();
}

// The time is read once, so timers that fall due while blocks run wait for the next pass.
size_t RunLoop::runTimers() {
    auto& s = *state_;
    const int64_t now = nowMillis();
    uint64_t passEnd;
    {
        std::lock_guard lock(s.mutex);
        // Timers scheduled from inside this pass wait for the next one.
        passEnd = s.nextSequence;
    }
    size_t fired = 0;
    for (;;) {
        std::shared_ptr<Timer> timer;
        Timer::Block block;
        {
            std::lock_guard lock(s.mutex);
            auto it = s.timers.begin();
            if (it == s.timers.end() || it->first.first > now || it->first.second >= passEnd) break;
            timer = std::move(it->second);
            s.timers.erase(it);
            timer->scheduled_ = false;
            // The block leaves the timer while it runs, so an invalidate() from inside it cannot
            // destroy the closure being executed.
            block = std::move(timer->block_);
            timer->block_ = nullptr;
        }
        if (block) block(*timer);
        ++fired;
        std::lock_guard lock(s.mutex);
        if (timer->repeats_ && timer->isValid()) {
            // Keep the rhythm; skip the firings a late loop missed.
            const int64_t interval = timer->intervalMillis_;
            const int64_t current = nowMillis();
            // With an interval of 100, a firing due at 1000 and the clock at 1350, 1100 is past,
            // so next = 1350 + 100 - 350 % 100 = 1400: the rhythm is kept and the result lies
            // after the present.
            int64_t next = timer->fireMillis_ + interval;
            if (next <= current)
                next = current + interval - (current - timer->fireMillis_) % interval;
            timer->block_ = std::move(block);
            s.schedule(timer, next);
        } else {
            // Done after the block has run, so a one-shot timer still counts as valid inside its
            // own block.
            timer->valid_.store(false, std::memory_order_release);
        }
        // `block`, if still held, is released after the lock: it was declared first.
    }
    return fired;
}

// Does not return while every pass finds work, as with a task that keeps posting itself or a
// handler that leaves its descriptor unread.
size_t RunLoop::runUntilIdle() {
    size_t total = 0;
    while (size_t ran = runOnce(0)) total += ran;
    return total;
}

bool RunLoop::runFor(double seconds, const std::function<bool()>& done) {
    Clock& clock = Clock::current();
    const int64_t end = clock.monotonicMillis() + toMillis(seconds);
    for (;;) {
        // Asked before the time is checked, so work run in the last turn can still make the answer
        // true.
        if (done && done()) return true;
        const int64_t now = clock.monotonicMillis();
        if (now >= end) return false;
        if (clock.advancesByItself()) {
            runOnce(std::min(static_cast<double>(end - now) / 1000.0, kTurnSeconds));
        } else {
            const auto next = nextFireMillis();
            // An overdue timer gives a step of 0 and is run below. From 0 to 1000 with a timer
            // every 300, the steps are 300, 300, 300 and 100.
            clock.letPass((next && *next < end ? std::max(*next, now) : end) - now);
        }
        runUntilIdle();
    }
}

std::optional<int64_t> RunLoop::nextFireMillis() const {
    std::lock_guard lock(state_->mutex);
    if (state_->timers.empty()) return std::nullopt;
    return state_->timers.begin()->first.first;
}

// The contents move into locals that are destroyed after the lock is released, since a captured
// object's destructor may post to the loop. Blocks are taken out separately because a caller's
// handle can keep a timer alive. Watches and the owner stay as they are.
void RunLoop::discardPending() {
    std::deque<std::function<void()>> tasks;
    std::map<detail::LoopState::Key, std::shared_ptr<Timer>> timers;
    std::vector<Timer::Block> blocks;
    {
        std::lock_guard lock(state_->mutex);
        tasks.swap(state_->tasks);
        timers.swap(state_->timers);
        for (auto& [key, timer] : timers) {
            timer->valid_.store(false, std::memory_order_release);
            timer->scheduled_ = false;
            blocks.push_back(std::move(timer->block_));
            timer->block_ = nullptr;
        }
        state_->stopRequested = false;
        state_->woken = false;
    }
}

}  // namespace fnd
