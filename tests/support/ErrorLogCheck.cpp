/*
 * Swaps in a log sink for the length of each test. The sink writes each line to stderr, adds it to
 * the counters that watch for it, and matches an error line against the announced ones.
 * Announcements and counters are two process-wide lists behind one mutex: the scope objects add an
 * entry when built and erase it when destroyed, while the sink reads the lists on whichever thread
 * logs.
 */
#include "support/ErrorLogCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/foundation/Log.h"

namespace mbtest {

namespace {

std::mutex& expectedMutex() {
    static std::mutex m;
    return m;
}

std::vector<std::pair<std::string, std::string>>& expected() {
    static std::vector<std::pair<std::string, std::string>> list;
    return list;
}

// The tag must be equal, but the part need only occur somewhere: "lock" accepts "database is
// locked".
bool isExpected(std::string_view tag, std::string_view message) {
    std::lock_guard lock(expectedMutex());
    return std::any_of(expected().begin(), expected().end(), [&](const auto& e) {
        return e.first == tag && message.find(e.second) != std::string_view::npos;
    });
}

// The parts LogLineCount watches, with the lines seen of each.
std::vector<std::pair<std::string, int>>& counted() {
    static std::vector<std::pair<std::string, int>> list;
    return list;
}

void count(std::string_view message) {
    std::lock_guard lock(expectedMutex());
    // A line adds one to each counter whose part it holds, however often the part occurs in it.
    for (auto& [part, lines] : counted())
        if (message.find(part) != std::string_view::npos) ++lines;
}

const char* levelName(fnd::Log::Level level) {
    switch (level) {
        case fnd::Log::Level::Debug:
            return "debug";
        case fnd::Log::Level::Info:
            return "info";
        case fnd::Log::Level::Warning:
            return "warning";
        case fnd::Log::Level::Error:
            return "error";
        case fnd::Log::Level::Off:
            break;
    }
    return "";
}

// Writes as the log does, and fails the running test on an error line it
// did not announce.
void checkingSink(fnd::Log::Level level, std::string_view tag, std::string_view message) {
    std::fprintf(stderr, "[%s] %.*s: %.*s\n", levelName(level), static_cast<int>(tag.size()),
                 tag.data(), static_cast<int>(message.size()), message.data());
    // count and isExpected each take the mutex and release it; it is not recursive, so neither may
    // be called with it held.
    count(message);
    if (level == fnd::Log::Level::Error && !isExpected(tag, message))
        ADD_FAILURE() << "unexpected error log line: [" << tag << "] " << message;
}

class ErrorLogListener : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        {
            std::lock_guard lock(expectedMutex());
            // Drops announcements made before this test; their destructors then find nothing to
            // erase.
            expected().clear();
        }
        // Set again at each start, because OnTestEnd removes it.
        fnd::Log::setSink(checkingSink);
    }
    void OnTestEnd(const ::testing::TestInfo&) override { fnd::Log::setSink({}); }
};

}  // namespace

LogLineCount::LogLineCount(std::string part)
    : part_(std::move(part)), level_(static_cast<int>(fnd::Log::level())) {
    {
        std::lock_guard lock(expectedMutex());
        counted().emplace_back(part_, 0);
    }
    if (fnd::Log::level() > fnd::Log::Level::Info) fnd::Log::setLevel(fnd::Log::Level::Info);
}

LogLineCount::~LogLineCount() {
    // Restores the level read at construction, so nested counters must end in reverse order.
    fnd::Log::setLevel(static_cast<fnd::Log::Level>(level_));
    std::lock_guard lock(expectedMutex());
    auto& list = counted();
    const auto found =
        std::find_if(list.begin(), list.end(), [this](const auto& c) { return c.first == part_; });
    if (found != list.end()) list.erase(found);
}

int LogLineCount::count() const {
    std::lock_guard lock(expectedMutex());
    for (const auto& [part, lines] : counted())
        if (part == part_) return lines;
    return 0;
}

ExpectedErrorLog::ExpectedErrorLog(std::string tag, std::string part)
    : tag_(std::move(tag)), part_(std::move(part)) {
    std::lock_guard lock(expectedMutex());
    expected().emplace_back(tag_, part_);
}

ExpectedErrorLog::~ExpectedErrorLog() {
    std::lock_guard lock(expectedMutex());
    auto& list = expected();
    // Erases a single equal entry, so of two nested announcements of the same line one stays in
    // force.
    auto it = std::find(list.begin(), list.end(), std::make_pair(tag_, part_));
    if (it != list.end()) list.erase(it);
}

void installErrorLogCheck() {
    ::testing::UnitTest::GetInstance()->listeners().Append(new ErrorLogListener);
}

}  // namespace mbtest
