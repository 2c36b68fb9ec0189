/*
 * Checks when the game's analytics handler switches the service on, when its events are recorded,
 * and how the log switch works. Each analytics test points the service at a directory of its own,
 * sets the network and dependency state, starts a handler and then reads the service's event log
 * back from disk. The order matters, because the handler takes its decision from the state it
 * finds at its start. The handler, the log lines and the log switch outlive a single object, so
 * the tests clear or replace them where a count depends on it.
 */
#include "ServicesTestSupport.h"
#include "engine/io/Device.h"
#include "game/services/FirebaseHandler.h"
#include "game/services/LogsManager.h"
#include "game/state/GameState.h"
#include "platform/analytics/Analytics.h"
#include "platform/analytics/CrashReporting.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <unistd.h>
#include <vector>

using namespace hauler::services;

namespace {

namespace fs = std::filesystem;
using Reach = eng::NetworkReachability;
using Status = analytics::DependencyStatus;

class AnalyticsTest : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and the test's name keep tests that run at the same time apart. Anything
        // left under that path is removed first, so that the event log starts empty.
        dir_ = fs::temp_directory_path() /
               ("hauler-services-analytics-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(dir_);
        analytics().setDataDirectory(dir_);
    }
    void TearDown() override {
        // The base fixture is taken down first and the directory is deleted last, so it's still
        // there while the engine shuts down.
        ServicesTest::TearDown();
        fs::remove_all(dir_);
    }

    // The handler started on a device with `reach`, its dependency check finished.
    FirebaseHandler& startedHandler(Reach reach, Status status) {
        engine().device().overrideReachability(reach);
        analytics().setDependencyStatus(status);
        auto& h = make<FirebaseHandler>("Firebase");
        frames(1);
        analytics().waitUntilIdle();
        return h;
    }

    // The event names in the service's log, in order.
    std::vector<std::string> events() const {
        std::vector<std::string> names;
        std::ifstream file(dir_ / analytics::kEventLogFile);
        std::string line;
        while (std::getline(file, line)) {
            names.push_back(nlohmann::json::parse(line).at("event").get<std::string>());
        }
        return names;
    }

    fs::path dir_;
};

// How analytics start: online at start and the service available, the handler switches
// collection and crash reporting on, and events bound to _SendEvents are recorded.
TEST_F(AnalyticsTest, OnlineHandlerStartsTheServiceAndSendsEvents) {
    auto& h = startedHandler(Reach::LocalAreaNetwork, Status::Available);
    EXPECT_TRUE(h.isFirebaseEnabled);
    EXPECT_EQ(hauler::gameState().services.firebaseHandler.get(), &h);
    EXPECT_TRUE(h.gameObject().isPersistent());
    EXPECT_TRUE(analytics().analyticsCollectionEnabled());
    EXPECT_TRUE(analytics::crash::reportUncaughtExceptionsAsFatal());

    h._SendEvents("level_start");
    std::ifstream file(dir_ / analytics::kEventLogFile);
    std::string line;
    nlohmann::json last;
    // Only the last line is kept, so events recorded earlier don't matter. With no line at all the
    // value stays null and the lookup below throws, which fails the test.
    while (std::getline(file, line)) {
        last = nlohmann::json::parse(line);
    }
    EXPECT_EQ(last.at("event"), "level_start");
    EXPECT_TRUE(last.at("params").empty()) << "events carry no parameters";
}

TEST_F(AnalyticsTest, StartConditionsDecideWhetherAnalyticsRun) {
    struct Case {
        Reach reach;
        Status status;
        bool enabled;
        const char* error; // the logged error, or nullptr
    };
    // Only a reachable network together with an available service enables analytics. Being offline
    // is no error and logs nothing, while an unusable service logs one line that names its status.
    const Case cases[] = {
        {Reach::CarrierData, Status::Available, true, nullptr},
        {Reach::NotReachable, Status::Available, false, nullptr},
        {Reach::LocalAreaNetwork, Status::Missing, false,
         "Could not resolve all analytics dependencies: Missing"},
        {Reach::LocalAreaNetwork, Status::UpdateRequired, false,
         "Could not resolve all analytics dependencies: UpdateRequired"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(analytics::toString(c.status)) + " reach " +
                     std::to_string(static_cast<int>(c.reach)));
        eng::Log::clearLines();
        // Each case gets a new engine, and as in SetUp the data directory is set after that and
        // before the handler starts.
        startEngine(1.0 / 60.0);
        analytics().setDataDirectory(dir_);
        auto& h = startedHandler(c.reach, c.status);
        EXPECT_EQ(h.isFirebaseEnabled, c.enabled);
        EXPECT_EQ(analytics().analyticsCollectionEnabled(), c.enabled);
        EXPECT_EQ(analytics::crash::reportUncaughtExceptionsAsFatal(), c.enabled);
        // The count catches an extra error that a search for the expected text would miss.
        int errors = 0;
        for (const auto& l : eng::Log::lines()) {
            errors += l.level == eng::LogLevel::Error;
        }
        EXPECT_EQ(errors, c.error ? 1 : 0);
        if (c.error) {
            EXPECT_TRUE(logged(eng::LogLevel::Error, c.error));
        }
    }
}

TEST_F(AnalyticsTest, OfflineAtStartStaysOffWhenTheRouteReturns) {
    auto& h = startedHandler(Reach::NotReachable, Status::Available);
    // The route comes back only after the start. The handler must not look again, so it stays off
    // through all the frames that follow.
    engine().device().overrideReachability(Reach::LocalAreaNetwork);
    frames(120);
    analytics().waitUntilIdle();
    EXPECT_FALSE(h.isFirebaseEnabled);
    EXPECT_FALSE(analytics().analyticsCollectionEnabled());
}

// Until the handler's own check has completed its flag is false, and that flag alone gates
// the events: even a service that is already collecting records nothing from the handler.
TEST_F(AnalyticsTest, SendEventsBeforeTheHandlersCheckCompletedSendsNothing) {
    auto& h = startedHandler(Reach::NotReachable, Status::Available);
    // Collection is switched on behind the handler's back, so the service can't be the reason why
    // nothing is recorded.
    analytics().setAnalyticsCollectionEnabled(true);
    ASSERT_FALSE(h.isFirebaseEnabled);
    h._SendEvents("level_start");
    for (const auto& name : events()) {
        EXPECT_NE(name, "level_start");
    }
    // Proves the silence above meaningful: an event given to the service directly is accepted, so
    // it was the handler that held the other one back.
    EXPECT_TRUE(analytics().logEvent("direct")) << "the service itself would have recorded it";
}

// The window between the handler's start and its check's completion: events sent then are
// dropped, and once the check completes they are recorded.
TEST_F(AnalyticsTest, SendEventsWhileTheCheckIsStillRunningSendsNothing) {
    // Must come before the handler starts, or its check could finish before the early event is
    // sent.
    analytics().holdChecks(true);
    auto& h = startedHandler(Reach::LocalAreaNetwork, Status::Available);
    ASSERT_FALSE(h.isFirebaseEnabled);
    h._SendEvents("too_early");
    EXPECT_TRUE(events().empty());
    analytics().holdChecks(false);
    analytics().waitUntilIdle();
    ASSERT_TRUE(h.isFirebaseEnabled);
    h._SendEvents("level_start");
    // The early event must not turn up later either: it's dropped, not queued until the check
    // completes.
    auto names = events();
    EXPECT_EQ(std::count(names.begin(), names.end(), "too_early"), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), "level_start"), 1);
}

TEST_F(AnalyticsTest, ASecondHandlerIsRemovedAtOnceAndStartsNothing) {
    // The missing dependency is chosen because it leaves an error line at start-up. Once the log
    // is cleared, a second start-up would give itself away by logging that line again.
    auto& first = startedHandler(Reach::LocalAreaNetwork, Status::Missing);
    ASSERT_TRUE(logged(eng::LogLevel::Error, "Could not resolve"));
    eng::Log::clearLines();

    eng::GameObject& second = engine().createObject("Firebase2");
    // The handle is taken before the component is added, because adding it destroys the object.
    // After that the plain reference must not be used, while the handle can still be asked whether
    // the object exists.
    eng::Handle<eng::GameObject> secondHandle(second);
    second.addComponent<FirebaseHandler>();
    EXPECT_FALSE(secondHandle) << "destroyed at once";
    frames(2);
    analytics().waitUntilIdle();
    EXPECT_TRUE(eng::Log::lines().empty()) << "no second start-up";
    EXPECT_EQ(hauler::gameState().services.firebaseHandler.get(), &first);
}

using LogsManagerTest = ServicesTest;

TEST_F(LogsManagerTest, SwitchGovernsEveryLaterLineUntilSwitchedAgain) {
    // The switch is global, and the manager started last decides: off, then on, then off again by
    // default.
    make<LogsManager>("Quiet", [](LogsManager& m) { m.enableLogs = false; });
    EXPECT_FALSE(eng::Log::enabled());
    eng::Log::info("silenced");
    eng::Log::error("silenced too");
    EXPECT_TRUE(eng::Log::lines().empty());

    make<LogsManager>("Loud", [](LogsManager& m) { m.enableLogs = true; });
    eng::Log::info("heard");
    // A size of exactly one also shows that the silenced lines were dropped and not kept back for
    // later.
    ASSERT_EQ(eng::Log::lines().size(), 1u);
    EXPECT_EQ(eng::Log::lines()[0].text, "heard");

    // Logging is on at this point, so the default has to switch it off actively and not just leave
    // it alone.
    make<LogsManager>("Default");
    EXPECT_FALSE(eng::Log::enabled()) << "logs are off unless the scene switches them on";
}

} // namespace
