/*
 * Checks how the connection monitor halts a game that has no network, and how a retry brings it
 * back. The fixture builds a monitor with a panel below it, sets the device's reachability, and
 * then either runs frames so that game time gathers or calls the monitor's methods directly. The
 * outcome is read from three places that change together: the global time scale, the listener
 * volume and the panel's active flag. Checks driven by frames also need the started flag in the
 * shared game state. Later tests cover the toast that goes through the Android bridge, and which
 * monitor holds the single registered slot.
 */
#include "game/services/InternetManagerController.h"

#include "ServicesTestSupport.h"
#include "engine/audio/Audio.h"
#include "engine/io/Device.h"
#include "engine/time/Time.h"
#include "game/state/GameState.h"
#include "platform/android/Bridge.h"

using namespace hauler::services;

namespace {

using Reach = eng::NetworkReachability;

class InternetManagerControllerTest : public ServicesTest {
protected:
    // A monitor with its offline panel below it, as the menu carries it.
    InternetManagerController& monitor() {
        auto& m = make<InternetManagerController>("Monitor");
        panel_ = &engine().createObject("OfflinePanel", &m.gameObject());
        panel_->setActive(false);
        m._internetPanel = panel_;
        return m;
    }
    void network(Reach r) { engine().device().overrideReachability(r); }
    // Needs monitor() to have run first, because panel_ is null until then. All three signs must
    // agree, so a half-applied halt satisfies neither this nor running().
    bool halted() const {
        return eng::Time::timeScale() == 0 && eng::AudioListener::volume() == 0 &&
               panel_->activeSelf();
    }
    bool running() const {
        return eng::Time::timeScale() == 1 && eng::AudioListener::volume() == 1 &&
               !panel_->activeSelf();
    }
    eng::GameObject* panel_ = nullptr;
};

// How the monitor is meant to be used: the menu switches checking on, and an offline device
// is halted at the first check, once more than 10 s of game time have gathered.
TEST_F(InternetManagerControllerTest, HaltsAnOfflineDeviceAtTheFirstCheckPastTenSeconds) {
    struct Case {
        double dt;
        int framesToCheck; // the first frame at which the game time exceeds 10 s
    };
    // The limit must be exceeded, not just reached: 40 frames of 0.25 s give exactly 10 s and do
    // nothing, while the 41st gives 10.25 s. Likewise 33 frames of 0.3 s give 9.9 s and the 34th
    // gives 10.2 s.
    for (const Case c : {Case{0.25, 41}, Case{0.5, 21}, Case{0.3, 34}, Case{2.5, 5}}) {
        SCOPED_TRACE("dt " + std::to_string(c.dt));
        startEngine(c.dt);
        auto& m = monitor();
        network(Reach::NotReachable);
        hauler::gameState().services.isInternetChackingStart = true;

        frames(c.framesToCheck - 1);
        EXPECT_TRUE(running());
        EXPECT_GT(m.time, 0);
        frames(1);
        EXPECT_TRUE(halted());
        EXPECT_EQ(m.time, 0) << "the excess over 10 s is dropped";
    }
}

TEST_F(InternetManagerControllerTest, ChecksNothingBeforeTheMenuHasStarted) {
    startEngine(0.25);
    auto& m = monitor();
    network(Reach::NotReachable);
    frames(200);
    EXPECT_TRUE(running());
    EXPECT_EQ(m.time, 0);
}

TEST_F(InternetManagerControllerTest, ChecksNothingWhileTheGameIsPaused) {
    startEngine(0.25);
    auto& m = monitor();
    network(Reach::NotReachable);
    hauler::gameState().services.isInternetChackingStart = true;
    eng::Time::setTimeScale(0);
    // At normal speed these frames would add up to 50 s, five times the limit, so a time of 0
    // shows that paused frames add nothing.
    frames(200);
    EXPECT_EQ(m.time, 0);
    EXPECT_EQ(eng::AudioListener::volume(), 1);
    EXPECT_FALSE(panel_->activeSelf());

    eng::Time::setTimeScale(1);
    // The full 41 frames are needed here, since the pause left the gathered time at 0.
    frames(41);
    EXPECT_TRUE(halted());
}

TEST_F(InternetManagerControllerTest, CarrierDataAndLocalNetworksCountAsOnline) {
    auto& m = monitor();
    // Online first: a check that finds a route leaves the game running.
    for (const auto& [reach, online] :
         {std::pair{Reach::CarrierData, true}, std::pair{Reach::LocalAreaNetwork, true},
          std::pair{Reach::NotReachable, false}}) {
        network(reach);
        EXPECT_EQ(m.IsInternetAvailable(), online);
        // Called directly with no frames run, so the ten-second wait plays no part. The offline
        // case has to come last, because nothing in this loop lifts a halt.
        m.InternetWorkingStatus();
        EXPECT_EQ(running(), online);
        EXPECT_EQ(halted(), !online);
    }
}

TEST_F(InternetManagerControllerTest, RetryWhileOfflineShowsTheToastAndKeepsTheHalt) {
    auto& m = monitor();
    network(Reach::NotReachable);
    m.InternetWorkingStatus();
    ASSERT_TRUE(halted());

    m.CheckInternetConnection();
    // The toast is shown on the device's UI thread, so the list is read only after that thread has
    // gone idle.
    device().waitUntilUiIdle();
    const auto toasts = device().shownToasts();
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].text, "Internet not Working ...");
    EXPECT_EQ(toasts[0].duration, 0) << "Android's short duration";
    EXPECT_TRUE(halted());
    // The stand-in refuses toasts made off the UI thread, so none failed there.
    EXPECT_TRUE(device().uiThreadErrors().empty());
}

TEST_F(InternetManagerControllerTest, ReconnectingDoesNotResumeByItselfTheRetryDoes) {
    startEngine(0.25);
    auto& m = monitor();
    network(Reach::NotReachable);
    hauler::gameState().services.isInternetChackingStart = true;
    // A volume other than 1 before the halt lets the end of the test tell a reset to full volume
    // from a restored old value.
    eng::AudioListener::setVolume(0.4f);
    frames(41);
    ASSERT_TRUE(halted());

    network(Reach::LocalAreaNetwork);
    frames(200);
    EXPECT_TRUE(halted());

    m.CheckInternetConnection();
    EXPECT_TRUE(running()) << "full volume, not the volume from before the halt";
    device().waitUntilUiIdle();
    EXPECT_TRUE(device().shownToasts().empty());
}

TEST_F(InternetManagerControllerTest, ToastIsSkippedInTheEditorAndWithoutAnActivity) {
    auto& m = monitor();
    for (const bool editor : {true, false}) {
        // Each pass leaves one reason to skip: first the editor with an activity present, then a
        // device without an activity.
        engine().device().isEditor = editor;
        device().setActivityPresent(editor);
        m._ShowAndroidToastMessage("hello");
    }
    device().waitUntilUiIdle();
    EXPECT_TRUE(device().shownToasts().empty());
    EXPECT_TRUE(device().uiThreadErrors().empty());

    device().setActivityPresent(true);
    engine().device().isEditor = false;
    // With both obstacles gone the same call does show a toast. The count of one also shows that
    // neither earlier call was merely delayed.
    m._ShowAndroidToastMessage("hello");
    device().waitUntilUiIdle();
    ASSERT_EQ(device().shownToasts().size(), 1u);
    EXPECT_EQ(device().shownToasts()[0].text, "hello");
}

TEST_F(InternetManagerControllerTest, ABridgeFailureReachesTheCaller) {
    auto& m = monitor();
    network(Reach::NotReachable);
    // The device is offline so that the retry takes the path that shows a toast, and so reaches
    // the bridge that is switched off here.
    device().setAvailable(false);
    EXPECT_THROW(m.CheckInternetConnection(), android::BridgeError);
}

TEST_F(InternetManagerControllerTest, ASecondMonitorRemovesTheRegisteredOneAndStaysUnregistered) {
    auto& first = make<InternetManagerController>("First");
    EXPECT_EQ(hauler::gameState().services.Instance.get(), &first);
    EXPECT_TRUE(first.gameObject().isPersistent());

    // A handle tests false once its object is gone, whereas the reference first must not be used
    // after the second monitor is made.
    eng::Handle<eng::GameObject> firstObject(first.gameObject());
    auto& second = make<InternetManagerController>("Second");
    EXPECT_FALSE(firstObject) << "removed at once, with its object";
    EXPECT_FALSE(hauler::gameState().services.Instance);
    EXPECT_FALSE(second.gameObject().isPersistent());

    // The second monitor emptied the slot without taking it, so the third finds it free and
    // registers as the first one did.
    auto& third = make<InternetManagerController>("Third");
    EXPECT_EQ(hauler::gameState().services.Instance.get(), &third);
    EXPECT_TRUE(third.gameObject().isPersistent());
    EXPECT_NE(engine().find("Second"), nullptr) << "only the registered monitor is removed";
}

} // namespace
