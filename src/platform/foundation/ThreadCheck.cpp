#include "platform/foundation/ThreadCheck.h"

#include <string>

#include "platform/foundation/Log.h"

namespace fnd {

namespace {

// Initialised before main runs, so on the thread that starts the program.
const std::thread::id kStartingThread = std::this_thread::get_id();

}  // namespace

std::thread::id ThreadCheck::mainThread() {
    return kStartingThread;
}

bool ThreadCheck::isMainThread() {
    return std::this_thread::get_id() == kStartingThread;
}

bool ThreadCheck::expectThread(std::thread::id owner, std::string_view what) {
    if (std::this_thread::get_id() == owner) return true;
    Log::error("thread", std::string(what) + " used off the thread that owns it");
    return false;
}

bool ThreadCheck::expectMainThread(std::string_view what) {
    return expectThread(kStartingThread, what);
}

}  // namespace fnd
