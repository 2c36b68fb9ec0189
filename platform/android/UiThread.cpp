/*
 * Runs posted runnables one at a time on a thread that is started on demand. post() queues work
 * under mutex_ and wakes run(), which takes the front entry and executes it with the mutex
 * released, so a runnable may post more. stop() sets stopping_, lets run() empty the queue and
 * joins it; changed_ tells waiters about idleness or a finished stop.
 */
#include "platform/android/UiThread.h"

#include "engine/core/SignalStack.h"

#include <exception>
#include <optional>
#include <stdexcept>
#include <utility>

namespace android::detail {

UiThread::~UiThread() {
    stop();
}

void UiThread::post(Runnable runnable) {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(runnable));
    // While a stop is in progress the old thread still drains the queue, or stop() restarts it.
    if (!stopping_ && !thread_.joinable()) {
        startLocked();
    }
    wake_.notify_one();
}

void UiThread::waitUntilIdle() {
    requireOtherThread("waitUntilIdle");
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

void UiThread::stop() {
    requireOtherThread("stop");
    std::thread finishing;
    {
        std::unique_lock lock(mutex_);
        // Of two concurrent stops, the second waits here until the first has joined.
        changed_.wait(lock, [this] { return !stopping_; });
        if (!thread_.joinable()) {
            return;
        }
        stopping_ = true;
        // Moved out so that the join happens without the mutex, which the old thread needs to
        // drain the queue.
        finishing = std::move(thread_);
    }
    wake_.notify_one();
    finishing.join();
    std::lock_guard lock(mutex_);
    stopping_ = false;
    // A post that raced with the old thread's exit left work behind.
    if (!queue_.empty()) {
        startLocked();
    }
    changed_.notify_all();
}

std::vector<std::string> UiThread::errors() const {
    std::lock_guard lock(mutex_);
    return errors_;
}

void UiThread::startLocked() {
    thread_ = std::thread([this] { run(); });
}

void UiThread::run() {
    eng::installSignalStack();
    id_.store(std::this_thread::get_id());
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return !queue_.empty() || stopping_; });
        if (queue_.empty()) {
            break;
        }
        Runnable runnable = std::move(queue_.front());
        queue_.pop_front();
        // The runnable has already left the queue, so an empty queue alone does not mean idle.
        busy_ = true;
        lock.unlock();
        std::optional<std::string> error;
        try {
            runnable();
        } catch (const std::exception& e) {
            error = e.what();
        } catch (...) {
            error = "unknown exception";
        }
        // Drop the runnable's captures before reporting idle: waiters may rely on their release.
        runnable = nullptr;
        lock.lock();
        if (error) {
            errors_.push_back(std::move(*error));
        }
        busy_ = false;
        if (queue_.empty()) {
            changed_.notify_all();
        }
    }
    // Thread ids can be reused, so a stale one could make isCurrent() true on an unrelated thread.
    id_.store(std::thread::id{});
}

void UiThread::requireOtherThread(const char* what) const {
    if (isCurrent()) {
        throw std::logic_error(std::string("android UI thread: ") + what +
                               " called from the UI thread itself");
    }
}

} // namespace android::detail
