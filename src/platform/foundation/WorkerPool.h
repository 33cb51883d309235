#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "platform/foundation/RunLoop.h"

namespace fnd {

// A fixed set of background threads for work that must leave the main thread
// (sums, chart data, photo loading, backup copies). Each piece of work may
// have a completion, which runs on the pool's run loop (the main loop unless
// told otherwise) with the work's result.
class WorkerPool {
  public:
    // Starts `threads` threads (at least one).
    explicit WorkerPool(size_t threads, RunLoop& deliverTo = RunLoop::main());
    // Lets all queued work finish, then joins the threads. Completions still go
    // to the run loop; they run only if that loop runs again.
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // The program's shared pool (a few threads), joined when the program ends.
    static WorkerPool& global();

    // Runs `work` on a pool thread.
    void dispatch(std::function<void()> work);
    // Runs `work` on a pool thread, then `completion` on the run loop: with the
    // work's result, or with no argument when the work returns nothing.
    // Both may be move-only.
    template <class Work, class Completion>
    void dispatch(Work work, Completion completion);

    // Blocks until no work is queued or running (programs before they end; tests).
    void waitIdle();
    size_t threadCount() const;

  private:
    struct Impl;
    void enqueue(std::function<void()> job);

    RunLoop& deliverTo_;
    std::unique_ptr<Impl> impl_;
};

// Work on the global pool; the completion comes back on the main loop.
void dispatchGlobal(std::function<void()> work, std::function<void()> completion = {});

template <class Work, class Completion>
void WorkerPool::dispatch(Work work, Completion completion) {
    using Result = std::invoke_result_t<Work&>;
    // std::function wants copyable callables; sharing lets move-only ones through.
    auto run = std::make_shared<Work>(std::move(work));
    auto done = std::make_shared<Completion>(std::move(completion));
    RunLoop* loop = &deliverTo_;
    enqueue([run, done, loop] {
        if constexpr (std::is_void_v<Result>) {
            (*run)();
            loop->async([done] { (*done)(); });
        } else {
            auto result = std::make_shared<Result>((*run)());
            loop->async([done, result] { (*done)(std::move(*result)); });
        }
    });
}

}  // namespace fnd
