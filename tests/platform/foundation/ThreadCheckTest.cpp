/*
 * Checks that a use off the owning thread returns false and logs one error line naming that use,
 * while a use on the owner passes silently. A log sink gathers the lines under a mutex, and the
 * test empties the list after each step, so a comparison sees only what was logged since the last
 * one.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/Log.h"
#include "platform/foundation/ThreadCheck.h"

namespace {

using fnd::ThreadCheck;

// Collects the error lines of the test, from any thread.
class ErrorLines {
  public:
    ErrorLines() {
        fnd::Log::setSink([this](fnd::Log::Level level, std::string_view tag, std::string_view m) {
            if (level != fnd::Log::Level::Error) return;
            std::lock_guard lock(mutex_);
            lines_.push_back(std::string(tag) + ": " + std::string(m));
        });
    }
    // The sink holds a pointer to this object, so it must be replaced before the members go away.
    ~ErrorLines() { fnd::Log::setSink({}); }
    std::vector<std::string> take() {
        std::lock_guard lock(mutex_);
        return std::exchange(lines_, {});
    }

  private:
    std::mutex mutex_;
    std::vector<std::string> lines_;
};

TEST(ThreadCheckTest, AUseOffTheOwningThreadIsLoggedByName) {
    ErrorLines errors;
    EXPECT_TRUE(ThreadCheck::isMainThread());
    EXPECT_TRUE(ThreadCheck::expectMainThread("View::addSubview"));
    EXPECT_TRUE(errors.take().empty());

    // Each flag starts opposite to its expected result, so a worker that never set them would
    // fail. The join puts the worker's writes before the reads.
    bool workerIsMain = true, mainCheckOnWorker = true, ownCheckOnWorker = false;
    std::thread::id worker;
    std::thread([&] {
        worker = std::this_thread::get_id();
        workerIsMain = ThreadCheck::isMainThread();
        mainCheckOnWorker = ThreadCheck::expectMainThread("View::addSubview");
        // A context a worker owns is checked against that worker.
        ownCheckOnWorker = ThreadCheck::expectThread(worker, "Context::fetch");
    }).join();
    EXPECT_FALSE(workerIsMain);
    EXPECT_FALSE(mainCheckOnWorker);
    EXPECT_TRUE(ownCheckOnWorker);
    EXPECT_EQ(errors.take(),
              std::vector<std::string>{"thread: View::addSubview used off the thread that owns it"});

    // The roles are now reversed: the main thread is the stranger to the worker's id.
    EXPECT_FALSE(ThreadCheck::expectThread(worker, "Context::fetch"));
    EXPECT_EQ(errors.take(),
              std::vector<std::string>{"thread: Context::fetch used off the thread that owns it"});
}

}  // namespace
