/*
 * Checks the UI thread behind runOnUiThread: runnables posted through the activity run one after
 * another on a thread of their own, and what they throw is kept as text on the device. The tests
 * post, then call waitUntilUiIdle or stopUiThread, and only then read the toasts, errors or
 * captured variables; reading earlier would race with the runnables. Toasts are made inside
 * runnables because makeText is refused on other threads. The device holds the queue's results for
 * one test.
 */
#include "platform/android/Bridge.h"
#include "platform/android/Host.h"

#include <gtest/gtest.h>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

class UiThreadTest : public ::testing::Test {
protected:
    // A device of its own, as each run has.
    android::Device& device() { return device_; }

    // The class handle is a temporary and is released before the return, so only the activity
    // object goes on into the runnables.
    android::JavaObject currentActivity() {
        return android::JavaClass(device(), android::kPlayerClass)
            .getStatic<android::JavaObject>("currentActivity");
    }

    // How the game shows a toast: post to the UI thread, make the toast there and show it.
    void showToast(const std::string& message) {
        android::JavaObject activity = currentActivity();
        android::JavaClass toastClass(device(), "android.widget.Toast");
        // Captured by value because this function can return before the runnable starts. The
        // copied toastClass is a handle of its own and stays open until the runnable is destroyed.
        activity.call("runOnUiThread", android::Runnable([activity, toastClass, message] {
                          toastClass
                              .callStatic<android::JavaObject>("makeText", activity, message, 0)
                              .call("show");
                      }));
    }

private:
    android::Device device_;
};

TEST_F(UiThreadTest, ToastIsRecordedOnceTheUiThreadHasRun) {
    showToast("Internet not Working ...");
    device().waitUntilUiIdle();

    const auto shown = device().shownToasts();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Internet not Working ...");
    EXPECT_EQ(shown[0].duration, 0);
    EXPECT_TRUE(device().uiThreadErrors().empty());
    // Zero means that the runnable has been destroyed, not merely run, by the time the wait
    // returns; its captured copy would otherwise still count as 1.
    EXPECT_EQ(device().openClassHandles(), 0) << "the runnable's class handle is released";
}

// Taking returns only the toasts since the last take, here 2, then 0, then 1, while shownToasts
// keeps all 3.
TEST_F(UiThreadTest, FrontendTakesEachToastOnce) {
    showToast("one");
    showToast("two");
    device().waitUntilUiIdle();
    const auto first = device().takeNewToasts();
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].text, "one");
    EXPECT_EQ(first[1].text, "two");
    EXPECT_TRUE(device().takeNewToasts().empty());

    showToast("three");
    device().waitUntilUiIdle();
    const auto second = device().takeNewToasts();
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].text, "three");
    EXPECT_EQ(device().shownToasts().size(), 3u);
}

TEST_F(UiThreadTest, RunnablesRunInOrderOnAnotherThread) {
    constexpr int kCount = 50;
    std::mutex mutex;
    std::vector<int> order;
    std::vector<std::thread::id> threads;
    android::JavaObject activity = currentActivity();
    for (int i = 0; i < kCount; ++i) {
        // The index is captured by value because the loop goes on changing it. The rest is by
        // reference, which holds only because the wait below comes before those locals go away.
        activity.call("runOnUiThread", android::Runnable([&, i] {
                          std::lock_guard lock(mutex);
                          order.push_back(i);
                          threads.push_back(std::this_thread::get_id());
                      }));
    }
    device().waitUntilUiIdle();

    std::lock_guard lock(mutex);
    // Stops the test on a wrong size, since the loop below indexes both vectors up to kCount.
    ASSERT_EQ(order.size(), static_cast<std::size_t>(kCount));
    for (int i = 0; i < kCount; ++i) {
        EXPECT_EQ(order[i], i);
        EXPECT_EQ(threads[i], threads[0]) << "one UI thread";
    }
    EXPECT_NE(threads[0], std::this_thread::get_id());
}

// A post made on the UI thread is run inside the call instead of being queued. Queued, the steps
// would be "outer start", "outer end", "inner".
TEST_F(UiThreadTest, PostFromTheUiThreadRunsAtOnce) {
    std::vector<std::string> steps;
    android::JavaObject activity = currentActivity();
    // steps needs no lock: only the UI thread writes to it, and the test reads it after the wait.
    activity.call("runOnUiThread", android::Runnable([&steps, activity] {
                      steps.push_back("outer start");
                      activity.call("runOnUiThread",
                                    android::Runnable([&steps] { steps.push_back("inner"); }));
                      steps.push_back("outer end");
                  }));
    device().waitUntilUiIdle();
    EXPECT_EQ(steps, (std::vector<std::string>{"outer start", "inner", "outer end"}));
}

TEST_F(UiThreadTest, PostsFromManyThreadsAllRun) {
    constexpr int kThreads = 4;
    constexpr int kPerThread = 100;
    std::mutex mutex;
    int ran = 0;
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t) {
        posters.emplace_back([&] {
            android::JavaObject activity = currentActivity();
            for (int i = 0; i < kPerThread; ++i) {
                activity.call("runOnUiThread", android::Runnable([&] {
                                  std::lock_guard lock(mutex);
                                  ++ran;
                              }));
            }
        });
    }
    // Join before waiting: the queue can be idle for a moment while a poster still has posts to
    // make, and the wait would then return too early. After both, all 4 * 100 = 400 have run.
    for (std::thread& poster : posters) {
        poster.join();
    }
    device().waitUntilUiIdle();
    std::lock_guard lock(mutex);
    EXPECT_EQ(ran, kThreads * kPerThread);
}

TEST_F(UiThreadTest, ToastsNeedTheUiThreadAndAnActivity) {
    android::JavaObject activity = currentActivity();
    android::JavaClass toastClass(device(), "android.widget.Toast");
    try {
        // The activity is valid here, so the thread is the only thing wrong with this call. The
        // error goes straight to the caller.
        toastClass.callStatic<android::JavaObject>("makeText", activity, "main thread", 0);
        ADD_FAILURE() << "a toast was made off the UI thread";
    } catch (const android::BridgeError& e) {
        EXPECT_EQ(e.member(), "makeText");
    }

    // Now the thread is right and the activity is null. The error is thrown inside the runnable,
    // so it must be looked for in the device's list.
    activity.call("runOnUiThread", android::Runnable([toastClass] {
                      toastClass.callStatic<android::JavaObject>("makeText", android::JavaObject{},
                                                                 "no activity", 0);
                  }));
    device().waitUntilUiIdle();
    const auto errors = device().uiThreadErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("NullPointerException"), std::string::npos) << errors[0];
    EXPECT_TRUE(device().shownToasts().empty());
}

TEST_F(UiThreadTest, AThrowingRunnableIsRecordedAndTheNextOneStillRuns) {
    android::JavaObject activity = currentActivity();
    // An exception that left the thread's function would end the whole process. It is caught
    // around the single runnable, and its what() text is stored unchanged.
    activity.call("runOnUiThread",
                  android::Runnable([] { throw std::runtime_error("runnable failed"); }));
    showToast("after the failure");
    device().waitUntilUiIdle();

    EXPECT_EQ(device().uiThreadErrors(), (std::vector<std::string>{"runnable failed"}));
    ASSERT_EQ(device().shownToasts().size(), 1u);
    EXPECT_EQ(device().shownToasts()[0].text, "after the failure");
}

TEST_F(UiThreadTest, StopDrainsTheQueueAndALaterPostStartsAgain) {
    std::vector<std::thread::id> threads;
    android::JavaObject activity = currentActivity();
    for (int i = 0; i < 20; ++i) {
        activity.call("runOnUiThread", android::Runnable([&threads] {
                          threads.push_back(std::this_thread::get_id());
                      }));
    }
    // No wait comes before this. Stopping must finish the 20 queued runnables before it returns,
    // which is also why threads can be read without a lock.
    device().stopUiThread();
    ASSERT_EQ(threads.size(), 20u) << "stop runs what was queued";

    // A post after the stop brings up a UI thread again; no explicit start is needed.
    showToast("restarted");
    device().waitUntilUiIdle();
    ASSERT_EQ(device().shownToasts().size(), 1u);
    device().stopUiThread();
    // The second stop finds nothing running and must simply return.
    device().stopUiThread();
}

// The runnable would be waiting for its own end, which can't come while it waits. The call throws
// instead, and the error is recorded like that of any runnable; the outer wait is fine because it
// comes from the test's thread.
TEST_F(UiThreadTest, WaitingFromTheUiThreadItselfIsAnError) {
    currentActivity().call("runOnUiThread",
                           android::Runnable([this] { device().waitUntilUiIdle(); }));
    device().waitUntilUiIdle();
    const auto errors = device().uiThreadErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("waitUntilIdle"), std::string::npos) << errors[0];
}

// Refused at the post itself, so the caller gets the exception and not the UI thread's error list.
TEST_F(UiThreadTest, NullRunnableIsRejected) {
    EXPECT_THROW(currentActivity().call("runOnUiThread", android::Runnable{}),
                 android::BridgeError);
}

} // namespace
