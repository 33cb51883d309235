/*
 * Opens a store on a worker thread, uses its context there without complaint, then fetches from
 * the test's own thread and expects exactly one logged error.
 */
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "TestModel.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/ThreadCheck.h"

namespace {

// A context belongs to the thread that opened its store, a worker's too.
TEST(ContextThreadTest, AContextUsedOffTheThreadThatOpenedItIsLoggedInDebugBuilds) {
    if (!fnd::ThreadCheck::kEnabled) GTEST_SKIP() << "this build compiles the checks out";
    mbtest::TempHome home;
    std::mutex mutex;
    std::vector<std::string> errors;
    // The sink can be called from more than one thread, so errors is filled under the mutex.
    fnd::Log::setSink([&](fnd::Log::Level level, std::string_view, std::string_view message) {
        std::lock_guard lock(mutex);
        if (level == fnd::Log::Level::Error) errors.emplace_back(message);
    });
    std::unique_ptr<store::Store> s;
    std::thread([&] {
        s = storetest::openStore(home.path() / "book.sqlite");
        s->context().insertObject("Category");
        EXPECT_TRUE(s->context().save());
    }).join();
    {
        std::lock_guard lock(mutex);
        EXPECT_TRUE(errors.empty());
    }

    EXPECT_TRUE(s->context().fetch(store::FetchRequest("Category")));
    // Destroying the store on another thread is expected to log nothing further.
    std::thread([&] { s.reset(); }).join();
    // The sink refers to locals of this test, so it must be removed before they go out of scope.
    fnd::Log::setSink({});
    EXPECT_EQ(errors,
              std::vector<std::string>{"Context::fetch used off the thread that owns it"});
}

}  // namespace
