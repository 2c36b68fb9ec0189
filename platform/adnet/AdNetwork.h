// adnet: a local, deterministic simulation of a mobile advertising network and its
// user-consent service. Nothing leaves the machine; consent is stored in the data directory.
//
// Supports: initialisation with per-adapter status; full-screen loads (interstitial, rewarded,
// rewarded interstitial, app-open) with show, reward and the six full-screen events; banner
// views of two sizes at seven positions; an app-state notifier; the consent service
// (ConsentService.h); behaviour from <datadir>/adnet.json (Settings.h) and setters; user
// actions on the ad and the form on screen; queries of what is on screen.
// Does not support: mediation waterfalls, ad expiry, banner refresh, frequency capping,
// real creatives (every shown ad is labelled kTestAdTitle), threads.
//
// Delivery: every callback and event is queued and runs only inside pump(realNow), which the
// host calls once per frame on its main thread with its real-time clock. A load started when
// the latest pump said t reports at the first pump with realNow >= t + load time; immediate
// events (show, user actions, consent answers) report at the next pump. Outcomes (fill, init
// success, errors) are decided when the call is made, so later setter calls affect only later
// calls. setRaiseEventsOnMainThread mirrors the option of device SDKs; since delivery always
// goes through pump, the switch is recorded and changes nothing.
//
// Lifetimes: ads and banner views are shared objects held by the game; the network keeps only
// weak references. A destroyed (or dropped) ad or view receives no further event. Ads, views
// and subscriptions may outlive the network: they then do nothing.
//
// Typical host use:
//   adnet::AdNetwork net(dataDir, [](std::string_view problem) { log it });
//   adnet::AdNetwork::install(engine.runState(), &net);
//   every frame: net.pump(realTime);
#pragma once

#include "platform/adnet/BannerView.h"
#include "platform/adnet/ConsentService.h"
#include "platform/adnet/EventQueue.h"
#include "platform/adnet/FullScreenAd.h"
#include "platform/adnet/Settings.h"
#include "platform/adnet/Types.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace eng {
class RunState;
}

namespace adnet {

class AdNetwork;

// Keeps an app-state handler attached; detaches it when reset or destroyed.
class Subscription {
public:
    Subscription() = default;
    Subscription(Subscription&& other) noexcept;
    Subscription& operator=(Subscription&& other) noexcept;
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { reset(); }

    void reset();
    bool active() const;

private:
    friend class AdNetwork;
    Subscription(std::weak_ptr<AdNetwork* const> network, std::uint64_t id)
        : network_(std::move(network)), id_(id) {}
    std::weak_ptr<AdNetwork* const> network_;
    std::uint64_t id_ = 0;
};

// The full-screen ad on screen.
struct ScreenAd {
    AdFormat format;
    std::string adUnitId;
    std::string title; // kTestAdTitle
    bool rewardGranted = false;
};

// A live banner view as the screen shows it.
struct BannerInfo {
    BannerId id = 0;
    std::string adUnitId;
    AdSize size = AdSize::AnchoredAdaptiveFullWidth;
    AdPosition position = AdPosition::Top;
    Rect rect; // where it sits on the current screen
    bool visible = false;
    bool loaded = false;
    bool shown = false; // visible and loaded
    std::string title;  // kTestAdTitle while shown, else empty
};

class AdNetwork {
public:
    using ProblemSink = std::function<void(std::string_view)>;
    using InitCallback = std::function<void(std::optional<InitializationStatus>)>;
    // Exactly one of the two is set.
    using LoadCallback =
        std::function<void(std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error)>;
    using AppStateCallback = std::function<void(AppState)>;

    // Paid value and reward every simulated ad reports.
    static constexpr std::int64_t kPaidValueMicros = 1000;
    static constexpr std::string_view kCurrencyCode = "USD";
    static constexpr std::string_view kRewardType = "Reward";
    static constexpr double kRewardAmount = 10;

    // Reads <dataDir>/adnet.json and the stored consent in <dataDir>/consent.json. An empty
    // dataDir means defaults and no storage. Problems with those files (and later storage
    // failures) go to `onProblem` as one line each, and are kept in problems().
    explicit AdNetwork(std::filesystem::path dataDir = {}, ProblemSink onProblem = {});
    ~AdNetwork();
    AdNetwork(const AdNetwork&) = delete;
    AdNetwork& operator=(const AdNetwork&) = delete;

    // The network a run's game talks to (null until the host installs one for that run).
    static AdNetwork* of(eng::RunState& run);
    // Installs `network` for one run (nullptr: none), in place of the one installed before; a
    // network is installed in one run at a time. A network that is destroyed while installed
    // uninstalls itself, and a run that ends first lets go of it.
    static void install(eng::RunState& run, AdNetwork* network);

    // --- what the game calls ----------------------------------------------------------------

    void setRaiseEventsOnMainThread(bool enabled) { raiseEventsOnMainThread_ = enabled; }
    bool raiseEventsOnMainThread() const { return raiseEventsOnMainThread_; }

    // Completes after the init time with the adapter status, or with nothing when
    // initialisation fails. Once initialised, further calls complete at the next pump.
    void initialize(InitCallback onComplete);
    bool isInitialized() const { return initialized_; }

    // Loads a full-screen ad; `onLoaded` runs once, after the load time, with the ad or with
    // the error: invalid request (empty ad unit identifier), not initialised, or no fill.
    void loadAd(AdFormat format, std::string_view adUnitId, const AdRequest& request,
                LoadCallback onLoaded);

    // A new, visible, empty banner view; its pixel size follows bannerPixelSize.
    std::shared_ptr<BannerView> createBannerView(std::string adUnitId, AdSize size,
                                                 AdPosition position);

    // Reports each change between background and foreground (at the next pump).
    [[nodiscard]] Subscription subscribeAppState(AppStateCallback onChange);

    ConsentService& consent() { return consent_; }
    const ConsentService& consent() const { return consent_; }

    // --- host -------------------------------------------------------------------------------

    // Delivers what is due; see the delivery notes above.
    void pump(double realNow) { queue_.pump(realNow); }
    double now() const { return queue_.now(); }
    std::size_t pendingEvents() const { return queue_.size(); }

    // Banners follow this screen at once: their sizes (bannerPixelSize) and their rects, as
    // the views are laid out again when the screen's size or density changes.
    void setScreen(const ScreenMetrics& screen);
    const ScreenMetrics& screen() const { return screen_; }
    // The adaptive size: full screen width, height 15% of the screen height in
    // density-independent pixels clamped to 50..90 (dp = px * 160 / dpi). The medium rectangle:
    // 300 x 250 dp. Returns {width, height} in pixels.
    std::pair<int, int> bannerPixelSize(AdSize size) const;

    // `app background` / `app foreground`. The app starts in the foreground; setting the
    // current state again reports nothing.
    void setAppState(AppState state);
    AppState appState() const { return appState_; }

    // --- simulation controls ----------------------------------------------------------------

    void setInitSucceeds(bool succeeds) { settings_.initOk = succeeds; } // `ads init ok|fail`
    void setFill(bool fill) { settings_.fill = fill; }                   // `ads fill yes|no`
    void setLoadTime(double seconds) { settings_.loadTimeSeconds = std::max(seconds, 0.0); }
    void setInitTime(double seconds) { settings_.initTimeSeconds = std::max(seconds, 0.0); }
    const Settings& settings() const { return settings_; }
    const std::vector<std::string>& problems() const { return problems_; }

    // --- user actions on the full-screen ad on screen (false when there is none) ------------

    // `ad close`: the ad leaves the screen; closed follows.
    bool closeAd();
    // `ad reward`: the reward callback of a rewarded format follows. False for other formats
    // and for a reward already granted during this showing.
    bool rewardAd();
    // `ad click`: clicked follows.
    bool clickAd();
    // `ad fail-open "TEXT"`: the ad turns out to have failed to open. It leaves the screen,
    // its opened / impression / paid events not yet delivered are dropped, and failed to open
    // with TEXT follows.
    bool failAdOpen(std::string text);

    // User taps a shown banner: clicked, then full-screen content opened. False when the view
    // is not live and shown.
    bool clickBanner(BannerId id);
    // The user comes back from the banner's landing page: full-screen content closed. False
    // when no landing page of that view is open.
    bool closeBannerContent(BannerId id);

    // --- queries ----------------------------------------------------------------------------

    std::optional<ScreenAd> fullScreenAd() const;
    // Live (not destroyed, still held) views in creation order.
    std::vector<BannerInfo> banners() const;

private:
    friend class FullScreenAd;
    friend class BannerView;
    friend class Subscription;

    void report(std::string problem);
    Settings readSettingsFile(const std::filesystem::path& dataDir);
    std::optional<AdError> loadOutcome(std::string_view adUnitId) const;
    ResponseInfo nextResponse(std::string_view adUnitId);
    InitializationStatus initializationStatus() const;
    std::shared_ptr<FullScreenAd> adOnScreen() const;
    // What shown ads are labelled: kTestAdTitle, or kNonPersonalisedTitle after a refusal.
    std::string_view adTitle() const {
        return consent_.personalisedAds() ? kTestAdTitle : kNonPersonalisedTitle;
    }
    std::shared_ptr<BannerView> findBanner(BannerId id) const;
    Rect bannerRect(const BannerView& view) const;

    void postAdEvent(const std::shared_ptr<FullScreenAd>& ad,
                     std::function<void(FullScreenAd&)> action);
    void postBannerEvent(const std::shared_ptr<BannerView>& view,
                         std::function<void(BannerView&)> action);
    void show(FullScreenAd& ad, FullScreenAd::RewardCallback onReward);
    void load(BannerView& view, const AdRequest& request);
    void recordImpressionIfShown(BannerView& view);
    void unsubscribe(std::uint64_t id);

    // Ads, views and subscriptions reach the network through this; it expires with it.
    std::shared_ptr<AdNetwork* const> self_;
    // The run this network is installed in, if any.
    struct Installation;
    Installation* installation_ = nullptr;
    ProblemSink onProblem_;
    std::vector<std::string> problems_;
    Settings settings_;
    EventQueue queue_;
    ConsentService consent_;
    ScreenMetrics screen_;
    AppState appState_ = AppState::Foreground;
    bool raiseEventsOnMainThread_ = false;
    bool initialized_ = false;
    std::uint64_t nextResponseId_ = 1;
    BannerId nextBannerId_ = 1;
    std::uint64_t nextSubscriptionId_ = 1;
    std::weak_ptr<FullScreenAd> onScreen_;
    std::vector<std::weak_ptr<BannerView>> banners_;
    std::vector<std::pair<std::uint64_t, AppStateCallback>> appStateHandlers_;
};

} // namespace adnet
