#pragma once
// Internal: the desktop stand-in for Android's UI thread. One std::thread that runs posted
// runnables in posting order. It starts on the first post, and stop() runs whatever is still
// queued before it joins; a later post starts it again. A runnable that throws is recorded
// (errors()) and the thread goes on with the next one, where a device would crash the app.

#include "platform/android/Bridge.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace android::detail {

class UiThread {
public:
    UiThread() = default;
    UiThread(const UiThread&) = delete;
    UiThread& operator=(const UiThread&) = delete;
    ~UiThread();

    void post(Runnable runnable);
    bool isCurrent() const { return std::this_thread::get_id() == id_.load(); }

    // Blocks until the queue is empty and no runnable is running. Not from the UI thread itself.
    void waitUntilIdle();
    // Drains the queue, then joins. Not from the UI thread itself.
    void stop();

    std::vector<std::string> errors() const;

private:
    void startLocked();
    void run();
    void requireOtherThread(const char* what) const;

    mutable std::mutex mutex_;
    std::condition_variable wake_;    // work arrived or stop requested
    std::condition_variable changed_; // went idle, or a stop finished
    std::deque<Runnable> queue_;
    bool busy_ = false;
    bool stopping_ = false;
    std::vector<std::string> errors_;
    std::atomic<std::thread::id> id_{};
    std::thread thread_;
};

} // namespace android::detail
