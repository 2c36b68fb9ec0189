// The device and display services in the executable: their types, the emulated Android device
// and analytics service set up from the run's options, and the scenario commands
// `analytics available|unavailable`, `expect toast "TEXT"` and `expect share "SUBJECT" "TEXT"`.

#include "app/AppModule.h"
#include "app/Scenario.h"
#include "engine/io/Device.h"
#include "engine/run/Engine.h"
#include "game/services/ServicesTypes.h"
#include "platform/analytics/Analytics.h"
#include "platform/android/Bridge.h"
#include "platform/android/Host.h"

using namespace hauler::services;

namespace app {
namespace {

class ServicesModule : public AppModule, eng::FrameHook {
public:
    const char* name() const override { return "services"; }

    void registerTypes() override { registerServicesTypes(); }

    void attach(eng::Engine& engine, const Options& options) override {
        engine_ = &engine;
        analytics_ = &analytics::service(engine.runState());
        device_ = &android::device(engine.runState());
        analytics_->setDataDirectory(options.dataDir);
        device_->setApiLevel(engine.device().apiLevel);
        engine.addHook(this);
    }

    void detach(eng::Engine& engine) override {
        engine.removeHook(this);
        // Queued toasts and pending dependency checks may refer to the game's objects.
        device_->stopUiThread();
        analytics_->waitUntilIdle();
        engine_ = nullptr;
        analytics_ = nullptr;
        device_ = nullptr;
    }

    // `device api-level N` writes the engine's device; the bridge reads its own setting.
    void beforeFrame() override { device_->setApiLevel(engine_->device().apiLevel); }

    // The analytics start-up completes on a worker thread; waiting here keeps headless runs
    // deterministic: a check started in a frame has completed before the next one.
    void afterFrame() override { analytics_->waitUntilIdle(); }

    void addScenarioCommands(ScenarioInterpreter& si) override {
        si.addCommand("analytics", [this](ScenarioInterpreter&, const Args& a) {
            ScenarioInterpreter::needArgs(a, 2, 2, "analytics available|unavailable");
            if (a[1] == "available") {
                analytics_->setDependencyStatus(analytics::DependencyStatus::Available);
            } else if (a[1] == "unavailable") {
                analytics_->setDependencyStatus(analytics::DependencyStatus::Missing);
            } else {
                ScenarioInterpreter::error("expected available or unavailable, got \"" + a[1] +
                                           "\"");
            }
        });
        si.addExpectation("toast", [this](ScenarioInterpreter&, const Args& a) {
            ScenarioInterpreter::needArgs(a, 2, 2, "expect toast \"TEXT\"");
            device_->waitUntilUiIdle();
            const auto toasts = device_->shownToasts();
            std::string shown;
            for (const auto& t : toasts) {
                if (t.text == a[1]) {
                    return Check::pass();
                }
                shown += (shown.empty() ? "\"" : ", \"") + t.text + "\"";
            }
            return Check::fail("a toast \"" + a[1] + "\"",
                               toasts.empty() ? "no toast" : "toasts " + shown);
        });
        si.addExpectation("share", [this](ScenarioInterpreter&, const Args& a) {
            ScenarioInterpreter::needArgs(a, 3, 3, "expect share \"SUBJECT\" \"TEXT\"");
            const auto shares = device_->shares();
            const std::string want = "a share \"" + a[1] + "\" \"" + a[2] + "\"";
            if (shares.empty()) {
                return Check::fail(want, "no share");
            }
            const android::Share& last = shares.back();
            auto extra = [&](std::string_view key) {
                auto it = last.extras.find(key);
                return it == last.extras.end() ? std::string() : it->second;
            };
            const std::string subject = extra(android::kExtraSubject);
            const std::string text = extra(android::kExtraText);
            if (subject == a[1] && text == a[2]) {
                return Check::pass();
            }
            return Check::fail(want, "a share \"" + subject + "\" \"" + text + "\"");
        });
    }

private:
    eng::Engine* engine_ = nullptr;
    // The run's analytics service and emulated device.
    analytics::Service* analytics_ = nullptr;
    android::Device* device_ = nullptr;
};

} // namespace

std::unique_ptr<AppModule> makeServicesModule() {
    return std::make_unique<ServicesModule>();
}

} // namespace app
