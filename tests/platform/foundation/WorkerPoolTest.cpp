/*
 * Checks that a worker pool runs its work off the calling thread and hands each completion to a
 * run loop, which runs it only when that loop is driven. The tests therefore pump a loop
 * themselves, until a completion has set a flag or until the loop is idle. Waiting for the pool,
 * or destroying it, covers the work alone: completions are still queued afterwards.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/foundation/WorkerPool.h"
#include "support/ManualClock.h"
#include "support/RunLoopPump.h"
#include "support/TempHome.h"

namespace {

using fnd::RunLoop;
using fnd::WorkerPool;

class WorkerPoolTest : public ::testing::Test {
  protected:
    void SetUp() override { RunLoop::main().runUntilIdle(); }  // the test thread drives it

    mbtest::TempHome home;
    mbtest::ManualClock clock;
};

TEST_F(WorkerPoolTest, WorkRunsInTheBackgroundAndItsResultComesBackOnTheMainLoop) {
    const auto testThread = std::this_thread::get_id();
    std::thread::id workThread;
    bool completionOnMain = false;
    std::unique_ptr<std::string> result;

    WorkerPool::global().dispatch(
        [&] {
            workThread = std::this_thread::get_id();
            return std::make_unique<std::string>("sum 42");  // a move-only result
        },
        [&](std::unique_ptr<std::string> value) {
            completionOnMain =
                std::this_thread::get_id() == testThread && RunLoop::main().isCurrent();
            result = std::move(value);
        });

    ASSERT_TRUE(mbtest::runUntil([&] { return result != nullptr; }));
    EXPECT_EQ(*result, "sum 42");
    EXPECT_NE(workThread, testThread);
    EXPECT_TRUE(completionOnMain);
}

TEST_F(WorkerPoolTest, DispatchGlobalRunsTheCompletionAfterTheWork) {
    std::atomic<bool> worked{false};
    bool sawWork = false;
    bool completed = false;
    fnd::dispatchGlobal([&] { worked = true; },
                        [&] {
                            sawWork = worked.load();
                            completed = true;
                        });
    ASSERT_TRUE(mbtest::runUntil([&] { return completed; }));
    EXPECT_TRUE(sawWork);
}

TEST_F(WorkerPoolTest, ThreadsWorkAtTheSameTime) {
    // Two pieces of work that each wait for the other finish only when two
    // threads run them together.
    WorkerPool pool(2);
    std::mutex mutex;
    std::condition_variable cv;
    int arrived = 0;
    int met = 0;
    for (int i = 0; i < 2; ++i) {
        pool.dispatch([&] {
            std::unique_lock lock(mutex);
            ++arrived;
            cv.notify_all();
            // The wait releases the mutex, so the second worker can get in and raise arrived to 2;
            // that worker finds its predicate true and does not wait. With one thread the first
            // wait would run out after 30 seconds, and met would end at 1.
            if (cv.wait_for(lock, std::chrono::seconds(30), [&] { return arrived == 2; })) ++met;
        });
    }
    // The mutex, the condition variable and the counters are declared after the pool and so are
    // destroyed before it. No worker may still be using them when the test returns.
    pool.waitIdle();
    EXPECT_EQ(met, 2);
}

TEST_F(WorkerPoolTest, DestroyingThePoolFinishesQueuedWorkAndJoins) {
    std::atomic<int> done{0};
    // A plain int is enough here because completions run on the test thread, while done is raised
    // by the worker and has to be atomic.
    int completions = 0;
    {
        WorkerPool pool(1);
        EXPECT_EQ(pool.threadCount(), 1u);
        for (int i = 0; i < 20; ++i) pool.dispatch([&] { ++done; }, [&] { ++completions; });
    }
    EXPECT_EQ(done.load(), 20);
    EXPECT_EQ(completions, 0);  // completions wait for the main loop
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(completions, 20);
}

TEST_F(WorkerPoolTest, CompletionsGoToTheLoopThePoolWasGiven) {
    // Declared before the pool so that it outlives it: the pool posts completions to this loop.
    RunLoop other;
    WorkerPool pool(1, other);
    bool completed = false;
    pool.dispatch([] { return 7; }, [&](int value) { completed = value == 7; });
    pool.waitIdle();
    RunLoop::main().runUntilIdle();
    EXPECT_FALSE(completed);
    other.runUntilIdle();
    EXPECT_TRUE(completed);
}

}  // namespace
