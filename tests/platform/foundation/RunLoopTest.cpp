/*
 * Checks the run loop: tasks posted from any thread, timers, descriptor watches, and which thread
 * may drive it. Most tests use the shared main loop with a manual clock, so timers fire when a
 * test moves time and the expected times are exact. The last tests build loops of their own, with
 * real waits where a descriptor or the system clock needs them. Where run() could block for good,
 * a watchdog thread stops the loop after thirty seconds; it is released through a promise before
 * it is joined.
 */
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "support/ManualClock.h"
#include "support/RunLoopPump.h"
#include "support/TempHome.h"

namespace {

using fnd::RunLoop;
using fnd::Timer;

// The loop is the process-wide main one, so work a test leaves queued could reach the next. Clock
// and log are new for each test.
class RunLoopTest : public ::testing::Test {
  protected:
    mbtest::TempHome home;
    mbtest::ManualClock clock;
    RunLoop& loop = RunLoop::main();
    std::vector<std::string> log;

    // Monotonic milliseconds since the test began.
    int64_t elapsed() const { return clock.monotonicMillis() - start; }
    // Set from the clock, so it must stay declared after it: members are initialized in the order
    // of their declaration.
    const int64_t start = clock.monotonicMillis();
};

// A pass takes only the tasks queued when it begins. The task posted by b therefore waits, the
// first pass counts 3 and the next one 1.
TEST_F(RunLoopTest, TasksRunInOrderAndLaterPostsWaitForTheNextPass) {
    loop.async([&] { log.push_back("a"); });
    loop.async([&] {
        log.push_back("b");
        loop.async([&] { log.push_back("d"); });
    });
    loop.async([&] { log.push_back("c"); });

    EXPECT_EQ(loop.runOnce(), 3u);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(loop.runUntilIdle(), 1u);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(loop.runUntilIdle(), 0u);
}

// At 1999 ms the timer is still waiting and at 2000 ms it is due. After firing it is gone: another
// minute runs nothing and the loop has no next fire time.
TEST_F(RunLoopTest, AfterFiresOnlyWhenTheClockReachesItsTime) {
    int fired = 0;
    loop.after(2.0, [&] { ++fired; });

    loop.runUntilIdle();
    clock.advanceMillis(1999);
    loop.runUntilIdle();
    EXPECT_EQ(fired, 0);

    clock.advanceMillis(1);
    loop.runUntilIdle();
    EXPECT_EQ(fired, 1);

    mbtest::pump(60);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(loop.nextFireMillis().has_value());
}

// A negative delay counts as zero: "past" runs after "now", in scheduling order, and not ahead of
// it. The two timers at one second keep their order in the same way.
TEST_F(RunLoopTest, TimersRunByFireTimeThenBySchedulingOrder) {
    loop.after(3.0, [&] { log.push_back("3s"); });
    loop.after(1.0, [&] { log.push_back("1s-first"); });
    loop.after(2.0, [&] { log.push_back("2s"); });
    loop.after(1.0, [&] { log.push_back("1s-second"); });
    loop.after(0, [&] { log.push_back("now"); });
    loop.after(-5, [&] { log.push_back("past"); });

    mbtest::pump(3.0);
    EXPECT_EQ(log, (std::vector<std::string>{"now", "past", "1s-first", "1s-second", "2s", "3s"}));
}

TEST_F(RunLoopTest, CancelledTimerNeverFiresAndReleasesItsBlock) {
    auto captured = std::make_shared<int>(0);
    bool fired = false;
    auto timer = loop.after(1.0, [&fired, captured] { fired = true; });
    // One reference is the local variable and the other the copy inside the block, so a count of 1
    // after invalidating shows that the block was destroyed.
    EXPECT_EQ(captured.use_count(), 2);
    EXPECT_TRUE(timer->isValid());

    timer->invalidate();
    EXPECT_FALSE(timer->isValid());
    EXPECT_EQ(captured.use_count(), 1);  // what the block held is let go at once
    mbtest::pump(5);
    EXPECT_FALSE(fired);

    // A timer can cancel another that is due in the same pass.
    std::shared_ptr<Timer> second;
    // The block takes second by reference because that timer is only assigned below. Both are due
    // at the same moment and this one was scheduled first, so it runs in time to cancel the other.
    loop.after(1.0, [&] {
        log.push_back("first");
        second->invalidate();
    });
    second = loop.after(1.0, [&] { log.push_back("second"); });
    mbtest::pump(1);
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
}

TEST_F(RunLoopTest, CancelFromAnotherThread) {
    bool fired = false;
    auto timer = loop.after(1.0, [&] { fired = true; });
    // Joining before the pump puts the cancel before the fire time, so the result does not depend
    // on thread timing.
    std::thread([timer] { timer->invalidate(); }).join();
    mbtest::pump(2);
    EXPECT_FALSE(fired);
}

TEST_F(RunLoopTest, RepeatingTimerFiresOncePerIntervalUntilInvalidated) {
    std::vector<int64_t> firedAt;
    auto timer = loop.scheduleTimer(0.5, true, [&](Timer&) { firedAt.push_back(elapsed()); });

    // The pump stops at each fire time on its way, so the block reads 500, 1000 and so on. A timer
    // due exactly at the end of the span still fires.
    mbtest::pump(2.0);
    EXPECT_EQ(firedAt, (std::vector<int64_t>{500, 1000, 1500, 2000}));
    EXPECT_TRUE(timer->isValid());

    timer->invalidate();
    mbtest::pump(2.0);
    EXPECT_EQ(firedAt.size(), 4u);

    // Invalidating from inside its own block stops it after that firing.
    int count = 0;
    // The returned handle is dropped, and the loop keeps the timer alive by itself. It stops at
    // the third second, so the other seven add nothing.
    loop.scheduleTimer(1.0, true, [&](Timer& self) {
        if (++count == 3) self.invalidate();
    });
    mbtest::pump(10);
    EXPECT_EQ(count, 3);
}

TEST_F(RunLoopTest, LateRepeatingTimerFiresOnceAndKeepsItsRhythm) {
    std::vector<int64_t> firedAt;
    loop.scheduleTimer(1.0, true, [&](Timer&) { firedAt.push_back(elapsed()); });

    // The clock jumps without running the loop, so the fire times from 1000 to 5000 are all missed
    // and are made up by one firing at 5500. The next comes at 6000, on the original grid, and not
    // at 6500.
    clock.advanceMillis(5500);  // the loop was busy for five intervals
    loop.runUntilIdle();
    EXPECT_EQ(firedAt, (std::vector<int64_t>{5500}));

    mbtest::pump(0.5);
    EXPECT_EQ(firedAt, (std::vector<int64_t>{5500, 6000}));
}

TEST_F(RunLoopTest, OneShotTimerIsInvalidAfterFiring) {
    auto timer = Timer::scheduledTimer(1.0, false, [&](Timer&) { log.push_back("once"); });
    // The fire time is an absolute reading of the monotonic clock, not a delay, hence start plus
    // 1000. The timer belongs to the main loop, which the pump drives.
    EXPECT_EQ(timer->fireMillis(), start + 1000);
    mbtest::pump(3);
    EXPECT_EQ(log, (std::vector<std::string>{"once"}));
    EXPECT_FALSE(timer->isValid());
}

TEST_F(RunLoopTest, ManualClockDoesNotWaitForRealTimeAndPumpsTimersAddedOnTheWay) {
    // A far timer: nothing waits for it, runOnce returns with nothing run.
    loop.after(3600, [&] { log.push_back("hour"); });
    EXPECT_EQ(loop.runOnce(), 0u);

    // A timer that schedules another: the pump reaches both within its span.
    loop.after(1.0, [&] {
        log.push_back("1s");
        loop.after(1.0, [&] { log.push_back("2s"); });
    });
    // The inner timer is set when the clock reads one second, so it falls due at two, just inside
    // the span. The hour timer stays pending and leaves no entry.
    mbtest::pump(2.0);
    EXPECT_EQ(log, (std::vector<std::string>{"1s", "2s"}));
    EXPECT_EQ(elapsed(), 2000);
}

TEST_F(RunLoopTest, TasksFromOtherThreadsReachTheMainLoopInTheirOrder) {
    loop.runUntilIdle();  // the test thread drives the main loop
    constexpr int kThreads = 4;
    constexpr int kEach = 200;
    // These need no lock: the posting threads only queue blocks, and the blocks that change them
    // run on the thread driving the loop.
    std::vector<std::vector<int>> seen(kThreads);
    int total = 0;
    bool onLoopThread = true;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                loop.async([&, t, i] {
                    onLoopThread = onLoopThread && loop.isCurrent();
                    seen[t].push_back(i);
                    ++total;
                });
            }
        });
    }
    // The loop runs while the threads may still be posting. Order is promised within one thread's
    // tasks only; those of different threads may mix, so each has its own list.
    EXPECT_TRUE(mbtest::runUntil([&] { return total == kThreads * kEach; }));
    for (auto& thread : threads) thread.join();
    EXPECT_TRUE(onLoopThread);
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[t].size(), size_t(kEach));
        for (int i = 0; i < kEach; ++i) ASSERT_EQ(seen[t][i], i);
    }
}

TEST_F(RunLoopTest, OnlyTheOwningThreadDrivesTheLoop) {
    loop.runUntilIdle();
    EXPECT_TRUE(loop.isCurrent());
    bool ran = false;
    loop.async([&] { ran = true; });

    // Both start with the values the test must not find, so the checks below fail if the other
    // thread does not set them.
    size_t ranElsewhere = 1;
    bool currentElsewhere = true;
    std::vector<fnd::Log::Level> logged;
    fnd::Log::setSink([&](fnd::Log::Level level, std::string_view, std::string_view) {
        logged.push_back(level);
    });
    // The first runUntilIdle() tied the loop to the test thread. From another thread the call runs
    // nothing, returns 0 and logs one error, and the task stays queued for its owner.
    std::thread([&] {
        currentElsewhere = loop.isCurrent();
        ranElsewhere = loop.runUntilIdle();
    }).join();
    // The sink writes to a local vector, so it is removed before that vector goes out of scope.
    fnd::Log::setSink({});
    EXPECT_FALSE(currentElsewhere);
    EXPECT_EQ(ranElsewhere, 0u);
    EXPECT_FALSE(ran);
    EXPECT_EQ(logged, (std::vector<fnd::Log::Level>{fnd::Log::Level::Error}));

    loop.runUntilIdle();
    EXPECT_TRUE(ran);
}

TEST_F(RunLoopTest, RunReturnsAfterStopFromAnotherThread) {
    loop.runUntilIdle();
    // Ends a stuck run() after a generous bound instead of hanging the suite.
    std::promise<void> finished;
    bool timedOut = false;
    // It sleeps on the future, so a normal end wakes it at once. The flag tells a stop by timeout
    // from the one the poster asked for.
    std::thread watchdog([&, done = finished.get_future()] {
        if (done.wait_for(std::chrono::seconds(30)) == std::future_status::timeout) {
            timedOut = true;
            loop.stop();
        }
    });

    int count = 0;
    std::thread poster([&] {
        for (int i = 0; i < 50; ++i) loop.async([&] { ++count; });
        loop.async([&] { log.push_back("last task"); });
        loop.stop();
    });
    loop.run();
    // Must come before the watchdog is joined, or the join would last the full thirty seconds.
    finished.set_value();
    poster.join();
    watchdog.join();

    EXPECT_FALSE(timedOut);
    // stop() may arrive before the poster's last tasks are taken; finish them.
    loop.runUntilIdle();
    EXPECT_EQ(count, 50);
    EXPECT_EQ(log, (std::vector<std::string>{"last task"}));
}

TEST_F(RunLoopTest, TimersOfOneClockDoNotOutliveIt) {
    bool fired = false;
    {
        // While it lives, the inner clock is the one the timer is scheduled on. Leaving the block
        // destroys it and drops the timer, so ten seconds on the outer clock, well past the delay,
        // fire nothing.
        mbtest::ManualClock inner;
        loop.after(1.0, [&] { fired = true; });
    }
    mbtest::pump(10);
    EXPECT_FALSE(fired);
}

// A wait on the manual clock moves it: each timer on the way fires at its
// own time, and the wait ends at its span or when the caller is done.
TEST_F(RunLoopTest, RunForLetsItsSpanPassOnTheManualClock) {
    std::vector<int64_t> firedAt;
    auto timer = loop.scheduleTimer(0.3, true, [&](Timer&) { firedAt.push_back(elapsed()); });
    loop.after(5, [&] { log.push_back("late"); });

    // False means the span ran out. The firing at 1200 lies beyond it, and the clock still moves
    // on from 900 to the end at 1000.
    EXPECT_FALSE(loop.runFor(1.0));
    EXPECT_EQ(firedAt, (std::vector<int64_t>{300, 600, 900}));
    EXPECT_EQ(elapsed(), 1000);
    EXPECT_TRUE(log.empty());
    timer->invalidate();

    bool done = false;
    loop.after(0.7, [&] { done = true; });
    // The condition comes true at 1000 plus 700, so the wait returns true at 1700 and leaves the
    // rest of its sixty seconds unused.
    EXPECT_TRUE(loop.runFor(60, [&] { return done; }));
    EXPECT_EQ(elapsed(), 1700) << "the wait ends when the caller is done";

    // Asked before anything runs: a caller already done lets no time pass.
    EXPECT_TRUE(loop.runFor(60, [] { return true; }));
    EXPECT_EQ(elapsed(), 1700);
}

TEST(RunLoopSystemClock, RunWaitsForTheNextTimerOnARealClock) {
    mbtest::TempHome home;
    // A manual clock left installed would keep real time from firing the timer, so the test gives
    // up at once if there is one.
    ASSERT_EQ(fnd::Clock::installed(), nullptr);
    RunLoop loop;  // a loop of its own: the main loop is left to the tests above
    fnd::SystemClock real;
    // Read before the timer is set, so the measured span covers the whole delay and the lower
    // bound of 20 ms is fair.
    const int64_t scheduledAt = real.monotonicMillis();
    int64_t firedAt = 0;
    loop.after(0.02, [&] {
        firedAt = real.monotonicMillis();
        loop.stop();
    });
    loop.async([] {});  // a task first, so run() does not start by waiting

    std::promise<void> finished;
    std::thread watchdog([&, done = finished.get_future()] {
        if (done.wait_for(std::chrono::seconds(30)) == std::future_status::timeout) loop.stop();
    });
    loop.run();
    finished.set_value();
    watchdog.join();

    // Zero means the block never ran, which is how a stop by the watchdog shows.
    ASSERT_NE(firedAt, 0) << "run() returned without the timer";
    EXPECT_GE(firedAt - scheduledAt, 20);  // never early
}

// On a real clock the wait lasts its span of real time and runs the
// timers due in it.
TEST(RunLoopSystemClock, RunForWaitsItsSpanOnARealClock) {
    mbtest::TempHome home;
    ASSERT_EQ(fnd::Clock::installed(), nullptr);
    RunLoop loop;
    fnd::SystemClock real;
    const int64_t began = real.monotonicMillis();
    bool fired = false;
    loop.after(0.01, [&] { fired = true; });
    // The timer is due after 10 ms, inside the span of 30, and its firing must not end the wait
    // early. Without a condition the answer is false.
    EXPECT_FALSE(loop.runFor(0.03));
    EXPECT_TRUE(fired);
    EXPECT_GE(real.monotonicMillis() - began, 30);  // never early
}

// A pipe whose ends close with the test.
struct Pipe {
    // A slot of -1 is skipped on closing. A test that closes an end itself must set its slot to
    // -1, or the number would be closed twice.
    int fds[2] = {-1, -1};
    Pipe() { EXPECT_EQ(::pipe(fds), 0); }
    ~Pipe() {
        for (int fd : fds)
            if (fd >= 0) ::close(fd);
    }
    int in() const { return fds[0]; }
    void put(char c) const { ASSERT_EQ(::write(fds[1], &c, 1), 1); }
    // Blocks when the pipe is empty, so handlers call it once a byte is known to be there. It uses
    // EXPECT because ASSERT returns without a value and fits only void functions.
    char take() const {
        char c = 0;
        EXPECT_EQ(::read(fds[0], &c, 1), 1);
        return c;
    }
};

TEST(RunLoopWatch, AReadyDescriptorWakesTheLoopAndItsHandlerRunsInAPass) {
    mbtest::TempHome home;
    RunLoop loop;
    Pipe pipe;
    std::string got;
    // One byte is taken per call, so the loop goes on until both have arrived in order, and only
    // then does the handler stop it.
    auto watch = loop.watch(pipe.in(), POLLIN, [&](short ready) {
        EXPECT_TRUE(ready & POLLIN);
        got += pipe.take();
        if (got == "ab") loop.stop();
    });
    // An argument of 0 looks once without waiting; 0.02 allows a wait of 20 ms. With no byte
    // written, both run nothing.
    EXPECT_EQ(loop.runOnce(0), 0u) << "nothing to read yet";
    EXPECT_EQ(loop.runOnce(0.02), 0u) << "a quiet descriptor lets the wait run out";

    std::thread writer([&] {
        pipe.put('a');
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        pipe.put('b');
    });
    std::promise<void> finished;
    std::thread watchdog([&, done = finished.get_future()] {
        if (done.wait_for(std::chrono::seconds(30)) == std::future_status::timeout) loop.stop();
    });
    loop.run();
    finished.set_value();
    watchdog.join();
    writer.join();
    EXPECT_EQ(got, "ab");

    watch->invalidate();
    // The byte stays unread, so the descriptor is ready and only the invalidated watch keeps the
    // handler from running.
    pipe.put('c');
    EXPECT_EQ(loop.runOnce(0), 0u) << "an invalidated watch runs no more";
    EXPECT_FALSE(watch->isValid());
}

TEST(RunLoopWatch, TasksTimersAndWatchesShareAPassAndAClosedDescriptorIsDropped) {
    mbtest::TempHome home;
    RunLoop loop;
    mbtest::ManualClock clock;
    std::vector<std::string> order;
    Pipe pipe;
    int calls = 0;
    // POLLNVAL is how poll reports a descriptor that is not open. The handler reads only on
    // POLLIN, so it never touches a closed one.
    auto watch = loop.watch(pipe.in(), POLLIN, [&](short ready) {
        ++calls;
        order.push_back(ready & POLLNVAL ? "closed" : "read");
        if (ready & POLLIN) pipe.take();
    });
    loop.after(1, [&] { order.push_back("timer"); });
    loop.async([&] { order.push_back("task"); });
    pipe.put('x');
    clock.advanceMillis(1000);
    // All three are ready before the pass, so it counts 3. Their order is fixed by kind, first
    // tasks, then descriptors, then timers, although the timer was set before the task was posted.
    EXPECT_EQ(loop.runOnce(0), 3u);
    EXPECT_EQ(order, (std::vector<std::string>{"task", "read", "timer"}));

    ::close(pipe.fds[0]);
    // Keeps the destructor from closing that number again. The watch still holds the old number,
    // so its handler is told once, after which the watch is invalid and the next pass runs
    // nothing.
    pipe.fds[0] = -1;
    EXPECT_EQ(loop.runOnce(0), 1u);
    EXPECT_EQ(order.back(), "closed");
    EXPECT_FALSE(watch->isValid());
    EXPECT_EQ(loop.runOnce(0), 0u);
    EXPECT_EQ(calls, 2);
}

TEST(RunLoopWatch, AWatchAddedFromAnotherThreadWakesASleepingLoop) {
    mbtest::TempHome home;
    RunLoop loop;
    Pipe pipe;
    pipe.put('z');  // ready before anyone watches
    std::shared_ptr<fnd::DescriptorWatch> watch;
    std::thread adder([&] {
        // The pause gives run() time to fall asleep with nothing to watch, so adding the watch has
        // to wake it.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // The handler may run before this assignment is done, so it must not use watch. The test
        // reads it only after joining this thread.
        watch = loop.watch(pipe.in(), POLLIN, [&](short) {
            pipe.take();
            loop.stop();
        });
    });
    std::promise<void> finished;
    std::thread watchdog([&, done = finished.get_future()] {
        if (done.wait_for(std::chrono::seconds(30)) == std::future_status::timeout) loop.stop();
    });
    loop.run();
    finished.set_value();
    watchdog.join();
    adder.join();
    ASSERT_TRUE(watch);
    watch->invalidate();
    // A poll with no timeout returns 0 when nothing is left to read. One byte went in, so this
    // shows that the handler took it.
    pollfd left{pipe.in(), POLLIN, 0};
    EXPECT_EQ(::poll(&left, 1, 0), 0) << "the handler read the byte";
}

}  // namespace
