/*
 * Checks a queue of delayed actions whose clock moves only when `pump` is given a time. Posting
 * turns a delay into a due time counted from the latest pump, and pumping runs what is due, by due
 * time and then by posting order. What an action does to the queue while it runs, by posting,
 * pumping or throwing, is covered as well.
 */
#include "platform/adnet/EventQueue.h"

#include <array>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace adnet {
namespace {

TEST(EventQueue, RunsDueActionsByDueTimeThenPostingOrder) {
    EventQueue queue;
    std::vector<std::string> ran;
    queue.post(0.3, [&] { ran.push_back("c"); });
    queue.post(0.1, [&] { ran.push_back("a"); });
    queue.post(0.3, [&] { ran.push_back("d"); });
    queue.post(0.1, [&] { ran.push_back("b"); });
    // A negative delay counts as due now: the action runs in the pump at 0.0 and does not wait or
    // get lost.
    queue.post(-5, [&] { ran.push_back("now"); });
    queue.pump(0.0);
    EXPECT_EQ(ran, (std::vector<std::string>{"now"}));
    queue.pump(0.2);
    EXPECT_EQ(ran, (std::vector<std::string>{"now", "a", "b"}));
    queue.pump(0.3);
    EXPECT_EQ(ran, (std::vector<std::string>{"now", "a", "b", "c", "d"}));
    EXPECT_EQ(queue.size(), 0u);
}

// Actions are kept in place and move with their items: past the room made up front, and
// out of order, each runs once with its captures whole and is destroyed once.
TEST(EventQueue, ActionsKeepTheirCapturesThroughMovesAndAreDestroyedOnce) {
    EventQueue queue;
    auto token = std::make_shared<int>(0);
    std::vector<std::string> ran;
    for (int i = 0; i < 150; ++i) {
        std::string text = "action number " + std::to_string(i) + " with a long text";
        // Delays run 2, 1, 0 and repeat, so posting order is not running order. Action 2 is the
        // first with delay 0 ((149 - 2) % 3) and runs first; action 147 is the last with delay 2
        // and runs last. The 150 padding bytes make the captures large, and their size ends each
        // text.
        queue.post((149 - i) % 3, [&ran, token, text, padding = std::array<char, 150>{}] {
            ran.push_back(text + std::to_string(padding.size()));
        });
    }
    // 150 captured copies and the local one; any extra would be a copy left behind by a move.
    EXPECT_EQ(token.use_count(), 151);
    queue.pump(2);
    ASSERT_EQ(ran.size(), 150u);
    EXPECT_EQ(ran.front(), "action number 2 with a long text150")
        << "the first of those due at once";
    EXPECT_EQ(ran.back(), "action number 147 with a long text150") << "the last of those due last";
    EXPECT_EQ(token.use_count(), 1);
    queue.post(1, [token] {});
    EXPECT_EQ(token.use_count(), 2);
}

TEST(EventQueue, ActionsPostedWhilePumpingWaitForTheNextPump) {
    EventQueue queue;
    int runs = 0;
    // Posts itself again with no delay. If a pump also ran what was posted during it, this one
    // would never return.
    std::function<void()> repost = [&] {
        ++runs;
        queue.post(0, repost);
    };
    queue.post(0, repost);
    queue.pump(0.0);
    EXPECT_EQ(runs, 1);
    queue.pump(0.0);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(queue.size(), 1u);
}

TEST(EventQueue, OlderDueActionsRunBeforeOnesPostedDuringThePump) {
    EventQueue queue;
    std::vector<std::string> ran;
    queue.post(0, [&] {
        ran.push_back("first");
        // Already due when posted, yet held for the next pump, so "second" is not overtaken.
        queue.post(0, [&] { ran.push_back("posted"); });
    });
    queue.post(0.5, [&] { ran.push_back("second"); });
    queue.pump(0.5);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
    queue.pump(0.5);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second", "posted"}));
}

TEST(EventQueue, TimeNeverGoesBackAndDelaysCountFromTheLatestPump) {
    EventQueue queue;
    queue.pump(2.0);
    // An earlier time is ignored, so the delay of 0.5 below counts from 2.0 and the action is due
    // at 2.5, not at 1.5.
    queue.pump(1.0);
    EXPECT_DOUBLE_EQ(queue.now(), 2.0);
    bool ran = false;
    queue.post(0.5, [&] { ran = true; });
    queue.pump(2.4);
    EXPECT_FALSE(ran);
    queue.pump(2.5);
    EXPECT_TRUE(ran);
}

TEST(EventQueue, NestedPumpDoesNothingAndAThrowingActionLeavesTheQueueUsable) {
    EventQueue queue;
    std::vector<int> ran;
    queue.post(0, [&] {
        ran.push_back(1);
        // Ignored because a pump is already running. Otherwise the clock would jump to 10.0 and
        // the action due at 1 would run too early.
        queue.pump(10.0);
    });
    queue.post(0, [&] { ran.push_back(2); });
    queue.post(1, [&] { ran.push_back(3); });
    queue.pump(0.0);
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    EXPECT_DOUBLE_EQ(queue.now(), 0.0);

    // Due at 0, so it throws before the action due at 1 gets its turn. The second pump at the same
    // time must run that one, and must not repeat the action that threw.
    queue.post(0, [] { throw std::runtime_error("handler failed"); });
    EXPECT_THROW(queue.pump(1.0), std::runtime_error);
    queue.pump(1.0);
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

} // namespace
} // namespace adnet
