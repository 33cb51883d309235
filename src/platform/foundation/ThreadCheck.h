#pragma once

#include <string_view>
#include <thread>

namespace fnd {

// Debug builds check that the view toolkit is touched only on the main
// thread and an object context only on the thread that owns it; a use from
// another thread writes an error line naming what was called (tag "thread")
// and goes on. The Check build (MB_THREAD_CHECK) keeps them too; Release and
// RelWithDebInfo builds compile them out.
class ThreadCheck {
  public:
#if !defined(NDEBUG) || defined(MB_THREAD_CHECK)
    static constexpr bool kEnabled = true;
#else
    static constexpr bool kEnabled = false;
#endif

    // The thread that started the program.
    static std::thread::id mainThread();
    static bool isMainThread();

    // Logs `what` as used off `owner` unless the calling thread is `owner`.
    // Returns whether it was. These run in every build; the call sites go
    // through onMainThread and onThread.
    static bool expectThread(std::thread::id owner, std::string_view what);
    static bool expectMainThread(std::string_view what);

    // The checks the toolkit and the store call; nothing in non-debug builds.
    static void onMainThread(std::string_view what) {
        if constexpr (kEnabled) expectMainThread(what);
    }
    static void onThread(std::thread::id owner, std::string_view what) {
        if constexpr (kEnabled) expectThread(owner, what);
    }
};

}  // namespace fnd
