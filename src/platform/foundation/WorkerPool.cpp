/*
 * Runs queued jobs on a fixed set of threads that share one mutex-guarded queue. A job goes from
 * enqueue to whichever worker wakes first, which runs it with the mutex released. The count of
 * running jobs together with the queue tells waiters when the pool is idle, and shutdown lets the
 * workers drain the queue before they are joined.
 */
#include "platform/foundation/WorkerPool.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace fnd {

struct WorkerPool::Impl {
    std::mutex mutex;
    std::condition_variable hasWork;
    std::condition_variable idle;
    std::deque<std::function<void()>> queue;
    // Jobs taken off the queue but not finished. It changes under the mutex, in the same hold as
    // the pop, so a waiter cannot see an empty queue and a zero count while a job is about to run.
    size_t busy = 0;
    bool stopping = false;
    std::vector<std::thread> threads;

    void workerLoop() {
        std::unique_lock lock(mutex);
        for (;;) {
            hasWork.wait(lock, [this] { return stopping || !queue.empty(); });
            if (queue.empty()) return;  // stopping, and everything queued is done
            std::function<void()> job = std::move(queue.front());
            queue.pop_front();
            ++busy;
            lock.unlock();
            // A job must not throw: an exception leaving a thread function ends the process.
            job();
            job = nullptr;  // release captures outside the lock
            lock.lock();
            --busy;
            if (busy == 0 && queue.empty()) idle.notify_all();
        }
    }
};

WorkerPool::WorkerPool(size_t threads, RunLoop& deliverTo)
    : deliverTo_(deliverTo), impl_(std::make_unique<Impl>()) {
    // With no threads a queued job would never run and waitIdle would block forever.
    threads = std::max<size_t>(threads, 1);
    impl_->threads.reserve(threads);
    for (size_t i = 0; i < threads; ++i) {
        impl_->threads.emplace_back([impl = impl_.get()] { impl->workerLoop(); });
    }
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->stopping = true;
    }
    // Each sleeping worker has to wake to see the flag, so notifying one is not enough.
    impl_->hasWork.notify_all();
    const auto self = std::this_thread::get_id();
    for (auto& thread : impl_->threads) {
        // A worker that ends the process cannot join itself.
        if (thread.get_id() == self) {
            thread.detach();
        } else if (thread.joinable()) {
            thread.join();
        }
    }
}

WorkerPool& WorkerPool::global() {
    // A hardware count of 0, meaning unknown, gives 2 threads; 16 gives 4.
    static WorkerPool pool(std::clamp<size_t>(std::thread::hardware_concurrency(), 2, 4));
    return pool;
}

size_t WorkerPool::threadCount() const {
    // Needs no lock, as the vector does not change after construction.
    return impl_->threads.size();
}

void WorkerPool::enqueue(std::function<void()> job) {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->queue.push_back(std::move(job));
    }
    impl_->hasWork.notify_one();
}

void WorkerPool::dispatch(std::function<void()> work) {
    if (work) enqueue(std::move(work));
}

// Must not be called from a job of this pool: that job counts as busy, so the wait could not end.
void WorkerPool::waitIdle() {
    std::unique_lock lock(impl_->mutex);
    impl_->idle.wait(lock, [this] { return impl_->busy == 0 && impl_->queue.empty(); });
}

void dispatchGlobal(std::function<void()> work, std::function<void()> completion) {
    // Empty work becomes a no-op so that a completion given with it still runs.
    if (!work) work = [] {};
    if (completion) {
        WorkerPool::global().dispatch(std::move(work), std::move(completion));
    } else {
        WorkerPool::global().dispatch(std::move(work));
    }
}

}  // namespace fnd
