// The advertising layer in the executable: its types, the simulated ad network (created with
// the run's data directory, pumped once per frame with the engine's real time, sized to the
// engine's screen) and the scenario commands
//   ads init ok|fail · ads fill yes|no · ads consent STATUS · ads consent-error "TEXT"
//   · ads form-error "TEXT" · ads form-required true|false · ads load-time S · ads init-time S
//   · ad close|reward|click|fail-open "TEXT" · consent done · app background|foreground
//   · expect ad NONE|FORMAT · expect banner main|native shown|hidden

#include "app/AppModule.h"
#include "app/Scenario.h"
#include "engine/io/Device.h"
#include "engine/io/Log.h"
#include "engine/run/Engine.h"
#include "game/ads/AdsTypes.h"
#include "platform/adnet/AdNetwork.h"

#include <memory>
#include <string>

using namespace hauler::ads;

namespace app {
namespace {

using SI = ScenarioInterpreter;

// Built afresh from the device on each call and kept nowhere, so a changed screen size or density
// shows up the next time it is asked for.
adnet::ScreenMetrics screenOf(eng::Engine& engine) {
    const eng::DeviceServices& d = engine.device();
    return adnet::ScreenMetrics{d.screenWidth, d.screenHeight, d.dpi};
}

// Owns the simulated network for the span between attach() and detach(). The run state, the app
// state listener and the scenario commands work through raw pointers to it, so none of them may be
// used once detach() has destroyed it.
class AdsModule : public AppModule, eng::FrameHook {
public:
    const char* name() const override { return "ads"; }

    void registerTypes() override { registerAdsTypes(); }
    // The ad service's accessor makes the service from it when no scene holds one.
    std::vector<const char*> requiredPrefabs() const override { return {"AdsController"}; }

    // The order matters: the network gets its screen size before install() makes it reachable
    // through the run state, and the hook is added once engine_ and network_ are set, because
    // beforeFrame() dereferences both unchecked.
    void attach(eng::Engine& engine, const Options& /*options*/) override {
        engine_ = &engine;
        network_ = std::make_unique<adnet::AdNetwork>(
            engine.config().dataDir,
            [](std::string_view problem) { eng::Log::error(std::string(problem)); });
        network_->setScreen(screenOf(engine));
        adnet::AdNetwork::install(engine.runState(), network_.get());
        engine.addHook(this);
        // The window's focus changes and `app background|foreground` both arrive here.
        appStateListener_ = engine.device().addAppStateListener([net = network_.get()](bool bg) {
            net->setAppState(bg ? adnet::AppState::Background : adnet::AppState::Foreground);
        });
    }

    // Undoes attach(). The listener, the hook and the installed pointer all lead to the network,
    // so they go before network_.reset(); otherwise a late focus change or frame could reach a
    // destroyed object.
    void detach(eng::Engine& engine) override {
        engine.device().removeAppStateListener(appStateListener_);
        engine.removeHook(this);
        adnet::AdNetwork::install(engine.runState(), nullptr);
        network_.reset();
        engine_ = nullptr;
    }

    // Every network callback runs here, on the main thread, before the frame's starts.
    void beforeFrame() override {
        // The size is refreshed ahead of the pump, so callbacks run by this pump already find the
        // network set to the current screen.
        network_->setScreen(screenOf(*engine_));
        network_->pump(engine_->clock().realTime);
    }

    // Needs attach() to have run: the network and device pointers are taken once here and captured
    // by value, so commands keep using these same objects and do not follow a later change of
    // network_.
    void addScenarioCommands(ScenarioInterpreter& si) override {
        adnet::AdNetwork* net = network_.get();
        si.addCommand("ads", [net](SI&, const Args& a) { adsCommand(*net, a); });
        si.addCommand("ad", [net](SI&, const Args& a) { adCommand(*net, a); });
        si.addCommand("consent", [net](SI&, const Args& a) {
            SI::needArgs(a, 2, 2, "consent done|refuse");
            if (a[1] != "done" && a[1] != "refuse") {
                SI::error("usage: consent done|refuse");
            }
            // `consent done` passes true and `consent refuse` passes false. The call's own result
            // tells whether a form was up, so a script that answers too early gets an error
            // instead of a silent no-op.
            if (!net->consent().completeForm(a[1] == "done")) {
                SI::error("no consent form is on screen");
            }
        });
        eng::DeviceServices* device = &engine_->device();
        si.addCommand("app", [device](SI&, const Args& a) {
            SI::needArgs(a, 2, 2, "app background|foreground");
            if (a[1] == "background") {
                // Set on the device instead of on the network directly, so the change takes the
                // same route as a real focus change, through the listener added in attach().
                device->setInBackground(true);
            } else if (a[1] == "foreground") {
                device->setInBackground(false);
            } else {
                SI::error("expected background or foreground, got \"" + a[1] + "\"");
            }
        });
        si.addExpectation("ad", [net](SI&, const Args& a) { return expectAd(*net, a); });
        si.addExpectation("banner", [net](SI&, const Args& a) { return expectBanner(*net, a); });
    }

private:
    // Accepts exactly two words and reports anything else, so a typo such as `ads fill yse` is an
    // error and is not read as "no". The match is case-sensitive.
    static bool yesNo(const std::string& s, const char* yes, const char* no) {
        if (s == yes) {
            return true;
        }
        if (s != no) {
            SI::error(std::string("expected ") + yes + " or " + no + ", got \"" + s + "\"");
        }
        return false;
    }

    static void adsCommand(adnet::AdNetwork& net, const Args& a) {
        static const char* const kUsage =
            "ads init ok|fail | ads fill yes|no | ads consent STATUS | ads consent-error \"TEXT\" "
            "| ads form-error \"TEXT\" | ads form-required true|false | ads load-time S | "
            "ads init-time S";
        // The command word counts as an argument: `ads init ok` is three, with the setting in a[1]
        // and its value in a[2]. A TEXT value therefore has to arrive as one argument.
        SI::needArgs(a, 3, 3, kUsage);
        const std::string& what = a[1];
        if (what == "init") {
            net.setInitSucceeds(yesNo(a[2], "ok", "fail"));
        } else if (what == "fill") {
            net.setFill(yesNo(a[2], "yes", "no"));
        } else if (what == "consent") {
            auto status = adnet::consentStatusFromName(a[2]);
            if (!status) {
                SI::error("expected undetermined, not-required, required or obtained, got \"" +
                          a[2] + "\"");
            }
            // Dereferenced without a second check, which relies on SI::error() above not returning
            // when the name is unknown.
            net.consent().setStatus(*status);
        } else if (what == "consent-error") {
            net.consent().setUpdateError(a[2]);
        } else if (what == "form-error") {
            net.consent().setFormError(a[2]);
        } else if (what == "form-required") {
            net.consent().setFormRequired(SI::parseBool(a[2]));
        } else if (what == "load-time") {
            net.setLoadTime(SI::parseNumber(a[2]));
        } else if (what == "init-time") {
            net.setInitTime(SI::parseNumber(a[2]));
        } else {
            SI::error(std::string("usage: ") + kUsage);
        }
    }

    static void adCommand(adnet::AdNetwork& net, const Args& a) {
        // Taken before the count check because it is the one form with three arguments. `ad
        // fail-open` without its text passes the check for two below, matches no action and ends
        // in the usage error.
        if (a.size() == 3 && a[1] == "fail-open") {
            if (!net.failAdOpen(a[2])) {
                SI::error("no full-screen ad is on screen");
            }
            return;
        }
        SI::needArgs(a, 2, 2, "ad close|reward|click|fail-open \"TEXT\"");
        // Each action returns whether it could be applied, so one test after the chain covers all
        // three.
        bool done = false;
        if (a[1] == "close") {
            done = net.closeAd();
        } else if (a[1] == "reward") {
            done = net.rewardAd();
        } else if (a[1] == "click") {
            done = net.clickAd();
        } else {
            SI::error("usage: ad close|reward|click|fail-open \"TEXT\"");
        }
        if (!done) {
            // The reward has its own message because it takes more than an ad being up: the ad
            // must also have a reward to grant.
            SI::error(a[1] == "reward" ? "no rewarded ad with a reward to grant is on screen"
                                       : "no full-screen ad is on screen");
        }
    }

    // The wanted name is checked against the known ones first, so a misspelt format is an error in
    // the script, not a failed expectation. These spellings have to match what adnet::name()
    // returns, since the two are compared as text.
    static Check expectAd(adnet::AdNetwork& net, const Args& a) {
        SI::needArgs(a, 2, 2,
                     "expect ad NONE|interstitial|rewarded|rewarded-interstitial|app-open");
        const std::string& want = a[1];
        if (want != "NONE" && want != "interstitial" && want != "rewarded" &&
            want != "rewarded-interstitial" && want != "app-open") {
            SI::error("expected NONE, interstitial, rewarded, rewarded-interstitial or app-open, "
                      "got \"" +
                      want + "\"");
        }
        // No ad on screen becomes "NONE", so `expect ad NONE` goes through the same comparison as
        // the formats.
        auto ad = net.fullScreenAd();
        std::string got = ad ? std::string(adnet::name(ad->format)) : "NONE";
        return got == want ? Check::pass()
                           : Check::fail("full-screen ad " + want, "full-screen ad " + got);
    }

    static Check expectBanner(adnet::AdNetwork& net, const Args& a) {
        // The word `expect` is not among the arguments: `expect banner main shown` arrives as
        // three, with the banner in a[1] and the state in a[2].
        SI::needArgs(a, 3, 3, "expect banner main|native shown|hidden");
        // The two banners are told apart by size alone, so another banner of the same size would
        // count as the same one.
        adnet::AdSize size = yesNo(a[1], "main", "native")
                                 ? adnet::AdSize::AnchoredAdaptiveFullWidth
                                 : adnet::AdSize::MediumRectangle;
        bool want = yesNo(a[2], "shown", "hidden");
        bool shown = false;
        // One shown banner of the wanted size is enough. With no such banner at all the result
        // stays false, so `hidden` also passes for a banner that was never created.
        for (const adnet::BannerInfo& b : net.banners()) {
            shown = shown || (b.size == size && b.shown);
        }
        return shown == want ? Check::pass()
                             : Check::fail(a[1] + " banner " + a[2],
                                           a[1] + " banner " + (shown ? "shown" : "hidden"));
    }

    // Not owned; set only between attach() and detach().
    eng::Engine* engine_ = nullptr;
    std::unique_ptr<adnet::AdNetwork> network_;
    // The handle from addAppStateListener(), kept because detach() needs it to remove the
    // listener.
    int appStateListener_ = 0;
};

} // namespace

std::unique_ptr<AppModule> makeAdsModule() {
    return std::make_unique<AdsModule>();
}

} // namespace app
