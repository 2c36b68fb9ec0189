/*
 * Simulates an ad network by splitting most requests in two: the outcome is chosen when the call
 * is made, and the report is posted to queue_ and runs in a later pump. Loads fail until an
 * initialize() call has completed successfully, because loadOutcome() checks initialized_ first.
 * Full-screen ads share one slot, onScreen_, which show() fills and closeAd() or failAdOpen()
 * empties, while banners are tracked in banners_. Both hold weak references, so code that uses
 * them checks that the object is alive and not destroyed, and posted events check again on
 * delivery. User actions change their flags at once, ahead of the event that reports them.
 */
#include "platform/adnet/AdNetwork.h"

#include "engine/core/RunState.h"

#include <cmath>
#include <sanitizer/asan_interface.h>
#include <set>

namespace adnet {

namespace {

// The lasting copy of an ad unit identifier or adapter name: one per distinct text, kept
// for the whole run (never destroyed: ads may outlive every network), so loads, ads and
// responses refer to it instead of copying it.
const std::string& lasting(std::string_view text) {
    // Set nodes do not move when others are added, so a returned reference stays valid as the set
    // grows. The transparent comparison lets find() take the view without building a string.
    static auto* texts = new std::set<std::string, std::less<>>;
    auto it = texts->find(text);
    if (it == texts->end()) {
        it = texts->emplace(text).first;
    }
    return *it;
}

// Hands out the memory of a loaded ad (with its shared count) and takes it back for the next
// one, so that a load in a frame allocates nothing once an ad has been released. Blocks stay
// for the whole run; a spare one is poisoned for AddressSanitizer past its link (which the
// leak checker follows).
template <class T> struct Recycling {
    using value_type = T;
    // std::allocate_shared rebinds the allocator to its own block type, which holds the count and
    // the ad together. That needs the converting constructor below, and since no state sits in the
    // object, all instances compare equal.
    Recycling() = default;
    template <class U> Recycling(const Recycling<U>&) noexcept {}
    template <class U> bool operator==(const Recycling<U>&) const noexcept { return true; }

    // Written over the first bytes of a released block, so the spare list needs no storage of its
    // own.
    struct Spare {
        Spare* next;
    };
    // One list per T, so every block in it has the same size. The list has no lock, so ads must be
    // created and released on one thread.
    static Spare*& spares() {
        static Spare* first = nullptr;
        return first;
    }
    T* allocate(std::size_t n) {
        Spare*& first = spares();
        // Only single objects come from the list. A new block is at least as large as a Spare, so
        // the link will fit when the block is released.
        if (n != 1 || !first) {
            return static_cast<T*>(::operator new(std::max(sizeof(T), sizeof(Spare)) * n));
        }
        Spare* block = first;
        // The region must be opened before the caller constructs an object in it. The link was
        // left readable, so it can be followed on the next line, before the new object overwrites
        // it.
        ASAN_UNPOISON_MEMORY_REGION(block + 1, sizeof(T) - sizeof(Spare));
        first = block->next;
        return reinterpret_cast<T*>(block);
    }
    void deallocate(T* p, std::size_t n) noexcept {
        // The list serves single blocks only and records no sizes, so arrays go back to the heap.
        if (n != 1) {
            ::operator delete(p);
            return;
        }
        auto* block = reinterpret_cast<Spare*>(p);
        block->next = spares();
        spares() = block;
        ASAN_POISON_MEMORY_REGION(block + 1, sizeof(T) - sizeof(Spare));
    }
};

// Runs a handler through a copy: the handler may replace or clear the one it was called from
// (for example by destroying its own ad).
template <class Handler, class... Args> void fire(const Handler& handler, const Args&... args) {
    // An empty handler means nobody listens; calling an empty std::function would throw.
    if (handler) {
        Handler copy = handler;
        copy(args...);
    }
}

} // namespace

// --- Subscription ---------------------------------------------------------------------------

Subscription::Subscription(Subscription&& other) noexcept
    : network_(std::move(other.network_)), id_(std::exchange(other.id_, 0)) {}

// Detaches the handler held so far before taking over the other one, which would otherwise stay
// attached with nothing left to remove it. The self check keeps a self-move from detaching the
// live handler.
Subscription& Subscription::operator=(Subscription&& other) noexcept {
    if (this != &other) {
        reset();
        network_ = std::move(other.network_);
        // Zero means no subscription, as real ids start at 1. Leaving zero behind keeps the
        // moved-from object's destructor from detaching the handler.
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

// Once the network is gone the lock fails and only the local fields are cleared. Clearing them
// makes a second call do nothing.
void Subscription::reset() {
    if (auto network = network_.lock(); network && id_ != 0) {
        (*network)->unsubscribe(id_);
    }
    network_.reset();
    id_ = 0;
}

bool Subscription::active() const {
    return id_ != 0 && !network_.expired();
}

// --- construction ---------------------------------------------------------------------------

AdNetwork::AdNetwork(std::filesystem::path dataDir, ProblemSink onProblem)
    : self_(std::make_shared<AdNetwork* const>(this)), onProblem_(std::move(onProblem)),
      settings_(readSettingsFile(dataDir)),
      consent_(queue_, settings_,
               dataDir.empty() ? std::filesystem::path() : dataDir / kConsentFileName,
               [this](std::string problem) { report(std::move(problem)); }) {}

// Where a run keeps its network: one per run (eng::RunState).
struct AdNetwork::Installation {
    // Paired with AdNetwork::installation_: the two raw pointers refer to each other, and
    // whichever side is destroyed first clears the pointer on the other.
    AdNetwork* network = nullptr;

    Installation() = default;
    Installation(const Installation&) = delete;
    Installation& operator=(const Installation&) = delete;
    ~Installation() {
        if (network) {
            network->installation_ = nullptr;
        }
    }
};

AdNetwork::~AdNetwork() {
    // Cut every ad, view and subscription loose before any member goes away.
    self_.reset();
    // The run may live on, and of() must then return null rather than a pointer to this object.
    if (installation_) {
        installation_->network = nullptr;
    }
}

AdNetwork* AdNetwork::of(eng::RunState& run) {
    return run.get<Installation>().network;
}

// Unlinks both old partners before making the new link, so the two pointers always agree. Moving a
// network from one run to another empties the first run's slot. Installing the same network again
// in its own run first clears its installation_, skips the second unlink, and links it anew.
void AdNetwork::install(eng::RunState& run, AdNetwork* network) {
    Installation& slot = run.get<Installation>();
    if (slot.network) {
        slot.network->installation_ = nullptr;
    }
    slot.network = network;
    if (network) {
        if (network->installation_) {
            network->installation_->network = nullptr;
        }
        network->installation_ = &slot;
    }
}

// The text is stored before the sink sees it, and the sink receives a view of the stored string.
// Later problems can move that string as the vector grows, so a sink that keeps the text must copy
// it.
void AdNetwork::report(std::string problem) {
    problems_.push_back(std::move(problem));
    if (onProblem_) {
        onProblem_(problems_.back());
    }
}

// Runs in the constructor's initialiser list while settings_ is being built. It may call report()
// because onProblem_ and problems_ are declared, and so constructed, before settings_; moving them
// below it would break this.
Settings AdNetwork::readSettingsFile(const std::filesystem::path& dataDir) {
    if (dataDir.empty()) {
        return Settings{};
    }
    std::vector<std::string> found;
    Settings settings = readSettings(dataDir / kSettingsFileName, found);
    for (auto& problem : found) {
        report(std::move(problem));
    }
    return settings;
}

// --- initialisation and loads ---------------------------------------------------------------

InitializationStatus AdNetwork::initializationStatus() const {
    InitializationStatus status;
    for (const auto& [adapter, state] : settings_.adapters) {
        status.adapters[adapter] =
            AdapterStatus{state, state == AdapterState::Ready ? "Ready." : "Adapter not ready.", 0};
    }
    return status;
}

void AdNetwork::initialize(InitCallback onComplete) {
    // A network that is already initialised succeeds again without delay, even after
    // setInitSucceeds(false). Two calls made before the first completes both wait the full init
    // time, as initialized_ changes only on delivery.
    const bool succeeds = initialized_ || settings_.initOk;
    const double delay = initialized_ ? 0.0 : settings_.initTimeSeconds;
    queue_.post(delay, [this, succeeds, onComplete = std::move(onComplete)] {
        std::optional<InitializationStatus> status;
        if (succeeds) {
            // Set before the callback runs, so that the callback can start loads straight away.
            initialized_ = true;
            status = initializationStatus();
        }
        fire(onComplete, status);
    });
}

// The order decides which error is reported: an empty identifier is an invalid request even before
// initialisation, and a missing initialisation hides a lack of fill.
std::optional<AdError> AdNetwork::loadOutcome(std::string_view adUnitId) const {
    if (adUnitId.empty()) {
        return AdError{ErrorCode::InvalidRequest,
                       "Invalid request: the ad unit identifier is empty."};
    }
    if (!initialized_) {
        return AdError{ErrorCode::NotInitialized, "The ad network is not initialised."};
    }
    if (!settings_.fill) {
        return AdError{ErrorCode::NoFill, "No fill."};
    }
    return std::nullopt;
}

// Called when a load is delivered, not when it is requested. Response numbers, from adnet-1
// upwards and shared by ads and banners, therefore follow delivery order, and the consent recorded
// is the one in force at that moment.
ResponseInfo AdNetwork::nextResponse(std::string_view adUnitId) {
    return ResponseInfo{"adnet-" + std::to_string(nextResponseId_++), lasting(adUnitId),
                        lasting(kDefaultAdapterName), consent_.personalisedAds()};
}

void AdNetwork::loadAd(AdFormat format, std::string_view unit, const AdRequest& request,
                       LoadCallback onLoaded) {
    // Fixed here, before the wait: a load requested before initialisation completes reports
    // NotInitialized even if initialisation finishes during the load time.
    auto error = loadOutcome(unit);
    // The caller's view may be gone by the time this runs, so the lambda refers to the lasting
    // copy of the identifier instead.
    queue_.post(settings_.loadTimeSeconds, [this, format, &adUnitId = lasting(unit), request,
                                            error = std::move(error),
                                            onLoaded = std::move(onLoaded)] {
        // Without a callback nobody could receive the ad, so none is created and no response
        // number is used.
        if (!onLoaded) {
            return;
        }
        if (error) {
            onLoaded(nullptr, error);
            return;
        }
        // The callback receives the owning pointer and the network keeps none, so an ad the
        // callback does not store is released once the delivery ends.
        onLoaded(std::allocate_shared<FullScreenAd>(Recycling<FullScreenAd>{}, FullScreenAd::Key{},
                                                    *this, format, adUnitId, request,
                                                    nextResponse(adUnitId)),
                 std::nullopt);
    });
}

// --- full-screen ads ------------------------------------------------------------------------

void AdNetwork::postAdEvent(const std::shared_ptr<FullScreenAd>& ad,
                            std::function<void(FullScreenAd&)> action) {
    // The event holds the ad weakly, so a queued event does not prolong its life. The destroyed
    // flag is tested on delivery, which also covers an ad destroyed after posting.
    queue_.post(0, [weak = std::weak_ptr<FullScreenAd>(ad), action = std::move(action)] {
        if (auto target = weak.lock(); target && !target->destroyed_) {
            action(*target);
        }
    });
}

// An ad that is dropped or destroyed while showing frees the screen by itself, without closeAd().
std::shared_ptr<FullScreenAd> AdNetwork::adOnScreen() const {
    auto ad = onScreen_.lock();
    return ad && !ad->destroyed_ ? ad : nullptr;
}

void AdNetwork::show(FullScreenAd& ad, FullScreenAd::RewardCallback onReward) {
    auto self = ad.shared_from_this();
    // The flag is set before the screen is checked, so an ad refused because another one is
    // showing is used up as well: showing it again reports AdAlreadyShown. An ad shown twice while
    // still on screen gets that same error.
    const bool alreadyShown = std::exchange(ad.shown_, true);
    std::optional<AdError> error;
    if (alreadyShown) {
        error = AdError{ErrorCode::AdAlreadyShown, "The ad has already been shown."};
    } else if (adOnScreen()) {
        error =
            AdError{ErrorCode::AdAlreadyOnScreen, "Another full-screen ad is already on screen."};
    }
    if (error) {
        // A refused show reports through the queue like a successful one, so the handler does not
        // run inside the caller's show call. The reward callback is not stored.
        postAdEvent(self, [error = *error](FullScreenAd& target) {
            fire(target.events.fullScreenContentFailed, error);
        });
        return;
    }
    ad.onReward_ = std::move(onReward);
    onScreen_ = self;
    // Opened, impression and paid are posted as separate events, so each checks the ad afresh. If
    // the opened handler destroys the ad, the other two are dropped; if failAdOpen() comes before
    // delivery, openFailed_ silences all three.
    postAdEvent(self, [](FullScreenAd& target) {
        if (!target.openFailed_) {
            fire(target.events.fullScreenContentOpened);
        }
    });
    postAdEvent(self, [](FullScreenAd& target) {
        if (!target.openFailed_) {
            fire(target.events.impressionRecorded);
        }
    });
    postAdEvent(self, [](FullScreenAd& target) {
        if (!target.openFailed_) {
            fire(target.events.paid, AdValue{kPaidValueMicros, std::string(kCurrencyCode)});
        }
    });
}

bool AdNetwork::closeAd() {
    auto ad = adOnScreen();
    if (!ad) {
        return false;
    }
    // The slot is emptied before the closed event is delivered, so another ad can be shown at
    // once. A reward already queued still arrives, since its event depends on the ad and not on
    // the slot.
    onScreen_.reset();
    postAdEvent(ad, [](FullScreenAd& target) { fire(target.events.fullScreenContentClosed); });
    return true;
}

bool AdNetwork::rewardAd() {
    auto ad = adOnScreen();
    if (!ad || !isRewarded(ad->format_) || ad->rewardGranted_) {
        return false;
    }
    // Set at the call, so a second request made before the callback has run is already refused.
    ad->rewardGranted_ = true;
    postAdEvent(ad, [](FullScreenAd& target) {
        fire(target.onReward_, Reward{std::string(kRewardType), kRewardAmount});
    });
    return true;
}

bool AdNetwork::clickAd() {
    auto ad = adOnScreen();
    if (!ad) {
        return false;
    }
    postAdEvent(ad, [](FullScreenAd& target) { fire(target.events.clicked); });
    return true;
}

bool AdNetwork::failAdOpen(std::string text) {
    auto ad = adOnScreen();
    if (!ad) {
        return false;
    }
    // Silences the events that show() queued and that are still waiting. The failure event below
    // does not test this flag, so it gets through.
    ad->openFailed_ = true;
    onScreen_.reset();
    postAdEvent(ad,
                [error = AdError{ErrorCode::ShowFailed, std::move(text)}](FullScreenAd& target) {
                    fire(target.events.fullScreenContentFailed, error);
                });
    return true;
}

std::optional<ScreenAd> AdNetwork::fullScreenAd() const {
    auto ad = adOnScreen();
    if (!ad) {
        return std::nullopt;
    }
    return ScreenAd{ad->format_, *ad->adUnitId_, std::string(adTitle()), ad->rewardGranted_};
}

// --- banners --------------------------------------------------------------------------------

std::pair<int, int> AdNetwork::bannerPixelSize(AdSize size) const {
    // At 320 dpi the density is 2, making the medium rectangle 600 x 500 pixels. An unknown dpi
    // (zero or less) counts as 160, one pixel per dp.
    const double density = screen_.dpi > 0 ? screen_.dpi / 160.0 : 1.0;
    if (size == AdSize::MediumRectangle) {
        return {static_cast<int>(std::lround(300 * density)),
                static_cast<int>(std::lround(250 * density))};
    }
    // The height is rounded and clamped in dp, then converted back. At density 2, a screen 1000
    // pixels high gives 75 dp, or 150 pixels, while one 2400 pixels high gives 180 dp, clamped to
    // 90, which is again 180 pixels.
    const double heightDp = std::clamp(std::round(0.15 * screen_.heightPx / density), 50.0, 90.0);
    return {screen_.widthPx, static_cast<int>(std::lround(heightDp * density))};
}

void AdNetwork::setScreen(const ScreenMetrics& screen) {
    screen_ = screen;
    for (const auto& weak : banners_) {
        if (auto view = weak.lock(); view && !view->destroyed_) {
            // Only sizes are stored in the view; bannerRect() works out the place on each query,
            // so it needs no update here.
            std::tie(view->widthPx_, view->heightPx_) = bannerPixelSize(view->size_);
        }
    }
}

std::shared_ptr<BannerView> AdNetwork::createBannerView(std::string adUnitId, AdSize size,
                                                        AdPosition position) {
    const auto [widthPx, heightPx] = bannerPixelSize(size);
    auto view =
        std::make_shared<BannerView>(BannerView::Key{}, *this, nextBannerId_++, std::move(adUnitId),
                                     size, position, widthPx, heightPx);
    // Dead entries are removed only when a view is created. Until then they stay in the list,
    // which is why each walk over banners_ has to skip them.
    std::erase_if(banners_, [](const std::weak_ptr<BannerView>& weak) {
        auto live = weak.lock();
        return !live || live->destroyed_;
    });
    banners_.push_back(view);
    return view;
}

void AdNetwork::postBannerEvent(const std::shared_ptr<BannerView>& view,
                                std::function<void(BannerView&)> action) {
    queue_.post(0, [weak = std::weak_ptr<BannerView>(view), action = std::move(action)] {
        if (auto target = weak.lock(); target && !target->destroyed_) {
            action(*target);
        }
    });
}

void AdNetwork::load(BannerView& view, const AdRequest& request) {
    auto error = loadOutcome(view.adUnitId_);
    queue_.post(settings_.loadTimeSeconds,
                [this, weak = view.weak_from_this(), request, error = std::move(error)] {
                    // Held for the whole delivery, so the view outlives its own loaded handler
                    // even if that handler drops the last outside reference.
                    auto target = weak.lock();
                    if (!target || target->destroyed_) {
                        return;
                    }
                    // A failed load leaves loaded_, the request and the response alone, so an ad
                    // already in the view stays.
                    if (error) {
                        fire(target->events.loadFailed, *error);
                        return;
                    }
                    // The view is fully updated before the loaded handler runs, so the handler
                    // reads the new response. Clearing impressionRecorded_ gives the new ad an
                    // impression of its own.
                    target->loaded_ = true;
                    target->request_ = request;
                    target->response_ = nextResponse(target->adUnitId_);
                    target->impressionRecorded_ = false;
                    fire(target->events.loaded);
                    // Comes after the handler, which may have hidden or destroyed the view; in
                    // that case no impression is recorded here.
                    recordImpressionIfShown(*target);
                });
}

void AdNetwork::recordImpressionIfShown(BannerView& view) {
    if (!view.isShown() || view.impressionRecorded_) {
        return;
    }
    // Set when the event is queued, not when it is delivered, so further calls before the next
    // pump cannot record the same ad twice.
    view.impressionRecorded_ = true;
    postBannerEvent(view.shared_from_this(), [](BannerView& target) {
        fire(target.events.impressionRecorded);
        fire(target.events.paid, AdValue{kPaidValueMicros, std::string(kCurrencyCode)});
    });
}

std::shared_ptr<BannerView> AdNetwork::findBanner(BannerId id) const {
    for (const auto& weak : banners_) {
        if (auto view = weak.lock(); view && !view->destroyed_ && view->id_ == id) {
            return view;
        }
    }
    return nullptr;
}

bool AdNetwork::clickBanner(BannerId id) {
    auto view = findBanner(id);
    if (!view || !view->isShown()) {
        return false;
    }
    // Set at once, so closeBannerContent() works even before the click has been delivered.
    view->contentOpen_ = true;
    postBannerEvent(view, [](BannerView& target) {
        fire(target.events.clicked);
        fire(target.events.fullScreenContentOpened);
    });
    return true;
}

bool AdNetwork::closeBannerContent(BannerId id) {
    auto view = findBanner(id);
    // Asks only for an open landing page, not for a shown banner, so a view hidden in the meantime
    // can still report the return.
    if (!view || !view->contentOpen_) {
        return false;
    }
    view->contentOpen_ = false;
    postBannerEvent(view, [](BannerView& target) { fire(target.events.fullScreenContentClosed); });
    return true;
}

// On a 1080 x 1920 screen a 600 x 500 banner has centreX 240, right 480 and bottom 1420, and
// Center puts it at y 710. A full-width banner has centreX and right both 0, so left, centre and
// right positions coincide.
Rect AdNetwork::bannerRect(const BannerView& view) const {
    const int w = view.widthPx_;
    const int h = view.heightPx_;
    const int centreX = (screen_.widthPx - w) / 2;
    const int right = screen_.widthPx - w;
    const int bottom = screen_.heightPx - h;
    switch (view.position_) {
    case AdPosition::Top:
        return {centreX, 0, w, h};
    case AdPosition::Bottom:
        return {centreX, bottom, w, h};
    case AdPosition::TopLeft:
        return {0, 0, w, h};
    case AdPosition::TopRight:
        return {right, 0, w, h};
    case AdPosition::BottomLeft:
        return {0, bottom, w, h};
    case AdPosition::BottomRight:
        return {right, bottom, w, h};
    case AdPosition::Center:
        return {centreX, (screen_.heightPx - h) / 2, w, h};
    }
    // Reached only by a value outside the enumerators; the banner then goes to the top left.
    return {0, 0, w, h};
}

std::vector<BannerInfo> AdNetwork::banners() const {
    std::vector<BannerInfo> out;
    for (const auto& weak : banners_) {
        auto view = weak.lock();
        if (!view || view->destroyed_) {
            continue;
        }
        out.push_back(BannerInfo{view->id_, view->adUnitId_, view->size_, view->position_,
                                 bannerRect(*view), view->visible_, view->loaded_, view->isShown(),
                                 view->isShown() ? std::string(adTitle()) : std::string()});
    }
    return out;
}

// --- app state ------------------------------------------------------------------------------

Subscription AdNetwork::subscribeAppState(AppStateCallback onChange) {
    // Ids only count up and are not reused, so an old id cannot detach a newer handler.
    const std::uint64_t id = nextSubscriptionId_++;
    appStateHandlers_.emplace_back(id, std::move(onChange));
    return Subscription(self_, id);
}

void AdNetwork::unsubscribe(std::uint64_t id) {
    std::erase_if(appStateHandlers_, [id](const auto& entry) { return entry.first == id; });
}

void AdNetwork::setAppState(AppState state) {
    if (state == appState_) {
        return;
    }
    appState_ = state;
    // The state is captured by value, so going to the background and back between two pumps
    // reports both changes in turn. Handlers are read on delivery, so one attached after the
    // change but before the pump is told too.
    queue_.post(0, [this, state] {
        // Handlers may attach or detach others: walk the ids as they were, skip the detached.
        std::vector<std::uint64_t> ids;
        ids.reserve(appStateHandlers_.size());
        for (const auto& entry : appStateHandlers_) {
            ids.push_back(entry.first);
        }
        for (std::uint64_t id : ids) {
            // Looked up afresh for each id, because a handler that attaches or detaches others can
            // move the entries and invalidate iterators. Handlers attached during the walk are not
            // in ids and wait for the next change.
            auto it = std::find_if(appStateHandlers_.begin(), appStateHandlers_.end(),
                                   [id](const auto& entry) { return entry.first == id; });
            if (it != appStateHandlers_.end()) {
                fire(it->second, state);
            }
        }
    });
}

} // namespace adnet
