// The analytics service and the emulated Android device belong to the run: two engines in one
// process keep them apart, and a run's worker and UI threads finish before its objects go.
#include "engine/core/GameObject.h"
#include "engine/io/Device.h"
#include "engine/io/Log.h"
#include "engine/run/Engine.h"
#include "game/services/FirebaseHandler.h"
#include "game/services/ServicesTypes.h"
#include "platform/analytics/Analytics.h"
#include "platform/android/Bridge.h"
#include "platform/android/Host.h"
#include "tests/support/MakeComponent.h"
#include "tests/support/TempDir.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Status = analytics::DependencyStatus;

// The event names in the log of a data directory, in order.
std::vector<std::string> events(const fs::path& dataDirectory) {
    // The log holds one JSON object per line. A missing file gives an empty list, because the
    // first getline fails, while a line that does not parse or lacks "event" throws.
    std::vector<std::string> names;
    std::ifstream file(dataDirectory / analytics::kEventLogFile);
    std::string line;
    while (std::getline(file, line)) {
        names.push_back(nlohmann::json::parse(line).at("event").get<std::string>());
    }
    return names;
}

int apiLevel(const android::Device& device) {
    // Reads the level through the bridge, as game code would, and not from the device object. The
    // $ separates a nested Java class from its outer one.
    return android::JavaClass(device, "android.os.Build$VERSION").getStatic<int>("SDK_INT");
}

// A toast as the game shows one: made and shown on the device's UI thread.
void postToast(const android::Device& device, const std::string& text) {
    const auto activity = android::JavaClass(device, android::kPlayerClass)
                              .getStatic<android::JavaObject>("currentActivity");
    const android::JavaClass toast(device, "android.widget.Toast");
    activity.call(
        "runOnUiThread", android::Runnable([activity, toast, text] {
            // Runs later on another thread, after postToast() may have returned, so the activity,
            // the class and the text are captured by value.
            toast.callStatic<android::JavaObject>("makeText", activity, text, 0).call("show");
        }));
}

class RunServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both sets of component types are registered before a test creates an engine. TearDown()
        // switches the log's stderr output back on, because that switch is shared by the whole
        // process.
        eng::registerEngineTypes();
        hauler::services::registerServicesTypes();
        eng::Log::setStderr(false);
    }
    void TearDown() override { eng::Log::setStderr(true); }

    // Members of the fixture outlive the engines made inside a test body, so a run that ends there
    // can still write its last events to its directory.
    testsupport::TempDir firstDir_{"hauler-run-first"};
    testsupport::TempDir secondDir_{"hauler-run-second"};
};

TEST_F(RunServicesTest, TwoRunsAtOnceKeepTheirAnalyticsAndDevicesApart) {
    // Held by pointer so that this run can be ended in the middle of the test while the second one
    // carries on.
    auto first = std::make_unique<eng::Engine>(eng::EngineConfig{});
    eng::Engine second(eng::EngineConfig{});
    analytics::Service& a = analytics::service(first->runState());
    analytics::Service& b = analytics::service(second.runState());
    android::Device& da = android::device(first->runState());
    android::Device& db = android::device(second.runState());
    ASSERT_NE(&a, &b);
    ASSERT_NE(&da, &db);
    EXPECT_EQ(&analytics::service(first->runState()), &a) << "one service for the run's life";

    a.setDataDirectory(firstDir_.path());
    b.setDataDirectory(secondDir_.path());
    a.setDependencyStatus(Status::Missing);
    // Switching collection on writes the session_start line by itself, which is why the logs read
    // below begin with it. It has to come before logEvent(), which returns false while collection
    // is off.
    a.setAnalyticsCollectionEnabled(true);
    EXPECT_TRUE(a.logEvent("first_run_event"));
    EXPECT_FALSE(b.analyticsCollectionEnabled());
    EXPECT_FALSE(b.logEvent("second_too_early")) << "collection is the first run's alone";

    // The callbacks hold references to these values and may run on the services' own threads, so
    // they are atomic, and they are read only after both services are idle.
    std::atomic<int> aResult{-1};
    std::atomic<int> bResult{-1};
    a.checkAndFixDependenciesAsync([&](Status s) { aResult = static_cast<int>(s); });
    b.checkAndFixDependenciesAsync([&](Status s) { bResult = static_cast<int>(s); });
    a.waitUntilIdle();
    b.waitUntilIdle();
    EXPECT_EQ(aResult, static_cast<int>(Status::Missing));
    EXPECT_EQ(bResult, static_cast<int>(Status::Available));
    // The first run's check ended as Missing, so it has no default app, while the second run's
    // check found the dependencies available.
    EXPECT_THROW(a.defaultApp(), analytics::ServiceError);
    EXPECT_EQ(b.defaultApp().dataDirectory, secondDir_.path());

    da.setApiLevel(19);
    postToast(da, "first run's toast");
    da.waitUntilUiIdle();
    EXPECT_EQ(apiLevel(da), 19);
    EXPECT_EQ(apiLevel(db), android::Device::kDefaultApiLevel);
    ASSERT_EQ(da.shownToasts().size(), 1u);
    EXPECT_TRUE(db.shownToasts().empty());
    EXPECT_TRUE(db.takeNewToasts().empty());

    // The first run ends with a check and a toast still on their way; the second goes on.
    a.holdChecks(true);
    std::atomic<bool> heldCompleted{false};
    a.checkAndFixDependenciesAsync([&](Status) { heldCompleted = true; });
    postToast(da, "the first run's last toast");
    // From here on a and da refer to destroyed objects and must not be used. heldCompleted is
    // declared outside the run, so the held callback can still write to it while the run is
    // ending.
    first.reset();
    EXPECT_TRUE(heldCompleted) << "the run's end completes its checks";

    b.setAnalyticsCollectionEnabled(true);
    EXPECT_TRUE(b.logEvent("second_run_event"));
    postToast(db, "second run's toast");
    db.waitUntilUiIdle();
    // The first log is read after its run has ended and the second has logged more, so a mix-up
    // between the two would show in either list.
    EXPECT_EQ(events(firstDir_.path()),
              (std::vector<std::string>{"session_start", "first_run_event"}));
    EXPECT_EQ(events(secondDir_.path()),
              (std::vector<std::string>{"session_start", "second_run_event"}));
    ASSERT_EQ(db.shownToasts().size(), 1u);
    EXPECT_EQ(db.shownToasts()[0].text, "second run's toast");

    // A third run, back to back, in the first run's data directory starts afresh.
    eng::Engine third(eng::EngineConfig{});
    analytics::Service& c = analytics::service(third.runState());
    android::Device& dc = android::device(third.runState());
    EXPECT_FALSE(c.analyticsCollectionEnabled());
    EXPECT_TRUE(c.dataDirectory().empty());
    EXPECT_THROW(c.defaultApp(), analytics::ServiceError) << "no check of its own yet";
    EXPECT_EQ(apiLevel(dc), android::Device::kDefaultApiLevel);
    EXPECT_TRUE(dc.shownToasts().empty());
    // The directory still holds two lines from the first run. The new service adds to the file
    // instead of replacing it, so its session_start becomes the third line.
    c.setDataDirectory(firstDir_.path());
    c.setAnalyticsCollectionEnabled(true);
    EXPECT_EQ(events(firstDir_.path()),
              (std::vector<std::string>{"session_start", "first_run_event", "session_start"}))
        << "a new run starts a session of its own";
}

// What a run's threads saw of the object that started their work.
struct Sighting {
    // Atomic because the flag is set as the run's objects are destroyed, while the run's worker
    // and UI threads read it and add to the counters.
    std::atomic<bool> destroyed{false};
    std::atomic<int> checksWhileAlive{0};
    std::atomic<int> runnablesWhileAlive{0};
};

// Starts a held dependency check and a slow UI-thread runnable, neither of which may outlive
// the object: each notes whether the object still existed when it ran.
class ThreadWork : public eng::Component {
public:
    // Shared with both callbacks and with the test, so it stays readable after the component is
    // gone. The callbacks copy this pointer and not the component's own address, which could be
    // stale by the time they run.
    std::shared_ptr<Sighting> sighting = std::make_shared<Sighting>();

    void start() override {
        eng::RunState& run = gameObject().engine().runState();
        analytics::Service& service = analytics::service(run);
        // Holding must come before the check is started, or the check could complete long before
        // the run ends.
        service.holdChecks(true);
        // Adds 1 only if the object still exists, so a final count of 0 means that the completion
        // came too late or not at all.
        service.checkAndFixDependenciesAsync(
            [s = sighting](Status) { s->checksWhileAlive += s->destroyed ? 0 : 1; });
        const android::Device& device = android::device(run);
        android::JavaClass(device, android::kPlayerClass)
            .getStatic<android::JavaObject>("currentActivity")
            .call("runOnUiThread", android::Runnable([s = sighting] {
                      // The short sleep makes it likely that this work is still under way when the
                      // run starts to end, so the ending has to wait for it.
                      std::this_thread::sleep_for(std::chrono::milliseconds(20));
                      s->runnablesWhileAlive += s->destroyed ? 0 : 1;
                  }));
    }
    void onDestroy() override { sighting->destroyed = true; }
};

TEST_F(RunServicesTest, AnEndingRunFinishesItsThreadsWorkBeforeItsObjectsGo) {
    // Declared outside the inner block, because the results are read after the engine has been
    // destroyed at its closing brace.
    std::shared_ptr<Sighting> sighting;
    {
        eng::Engine engine(eng::EngineConfig{});
        engine.device().overrideReachability(eng::NetworkReachability::LocalAreaNetwork);
        analytics::service(engine.runState()).setDataDirectory(firstDir_.path());
        sighting = testsupport::makeComponent<ThreadWork>(engine, "Work").sighting;
        // The game's own handler: its held check's completion writes to the handler.
        testsupport::makeComponent<hauler::services::FirebaseHandler>(engine, "Firebase");
        engine.runFrame();
        ASSERT_EQ(sighting->checksWhileAlive, 0) << "held until the run ends";
    }
    // Shows that the object really was destroyed by the end, without which the two counts of 1
    // would say nothing about order.
    EXPECT_TRUE(sighting->destroyed);
    EXPECT_EQ(sighting->checksWhileAlive, 1);
    EXPECT_EQ(sighting->runnablesWhileAlive, 1);
    // The test never switches collection on itself, so this line has to come from the handler's
    // completion, and it reached the file before the run was over.
    EXPECT_EQ(events(firstDir_.path()), std::vector<std::string>{"session_start"})
        << "the handler's check completed, with the handler still there";
}

} // namespace
