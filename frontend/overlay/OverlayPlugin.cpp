/*
 * Draws simulated ads, consent forms and toasts over the game and turns mouse presses on them into
 * calls on the ad network. beforeFrame reads the clock, queues toasts and times rewards; draw then
 * uses that time and records in layout_ and bannerRects_ where each clickable part landed. press
 * tests a point against those records, so a click is judged by the last drawn frame. The ad layers
 * are drawn in the reverse of the order press tests them, and the two orders must change together.
 * owns only reads state, while onEvent asks it first and then updates which presses and fingers
 * belong to the overlay.
 */
#include "frontend/overlay/OverlayPlugin.h"

#include "engine/io/Device.h"
#include "engine/run/Engine.h"
#include "frontend/input/SdlInput.h"
#include "platform/adnet/AdNetwork.h"
#include "platform/android/Bridge.h"
#include "platform/android/Host.h"

#include <algorithm>
#include <cmath>

#if defined(__EMSCRIPTEN__)
extern "C" {
// frontend/web/browser.js: hands the text to the browser's share sheet (1) where it has
// one, else puts it on the clipboard (0).
int hauler_web_share(const char* subject, const char* text);
}
#endif

namespace frontend {

namespace {

constexpr eng::Color kWhite{1, 1, 1, 1};
constexpr eng::Color kEdge{0.35f, 0.3f, 0.1f, 1.0f};

// An empty rectangle is never hit, so a part the last frame did not draw cannot be pressed. Left
// and top edges count as inside, right and bottom do not: with x 10 and width 5, 10 hits and 15
// misses, so touching rectangles never both claim a point.
bool inside(const std::optional<eng::Rect>& r, eng::Vec2 p) {
    return r && p.x >= r->x && p.y >= r->y && p.x < r->x + r->width && p.y < r->y + r->height;
}

// Text size for a design size at the overlay's scale, never under 10: 22 at scale 0.5 gives 11.
int px(float size, float ui) {
    return std::max(10, static_cast<int>(std::lround(size * ui)));
}

const char* formatTitle(adnet::AdFormat format) {
    switch (format) {
    case adnet::AdFormat::Interstitial:
        return "Interstitial";
    case adnet::AdFormat::Rewarded:
        return "Rewarded video";
    case adnet::AdFormat::RewardedInterstitial:
        return "Rewarded interstitial";
    case adnet::AdFormat::AppOpen:
        return "App open";
    }
    return "";
}

// A centred rectangle of a share of the screen.
eng::Rect centred(int width, int height, float w, float h) {
    // Position and size are rounded separately to whole pixels. On 1280 x 720, a 896 x 504 box
    // lands at 192, 108. A box wider than the screen gets a negative x, as nothing is clamped
    // here.
    return {std::round((static_cast<float>(width) - w) / 2),
            std::round((static_cast<float>(height) - h) / 2), std::round(w), std::round(h)};
}

} // namespace

OverlayPlugin::OverlayPlugin(eng::Engine& engine)
    : engine_(engine), renderer_(engine.config().contentDir),
      filter_(std::make_shared<Filter>(*this)) {
    // The filter refers back to this object, so the overlay has to stay at one address; this is
    // why it cannot be copied.
    setPointerFilter(engine_.runState(), filter_);
}

std::unique_ptr<FramePlugin> makeOverlayPlugin(eng::Engine& engine) {
    return std::make_unique<OverlayPlugin>(engine);
}

// Banners and toasts do not count as covering, so the game stays playable around them. Without a
// network the answer is false, whatever landingOpen_ still holds.
bool OverlayPlugin::covering() const {
    const adnet::AdNetwork* net = adnet::AdNetwork::of(engine_.runState());
    return net && (net->fullScreenAd() || net->consent().formOnScreen() || !landingOpen_.empty());
}

bool OverlayPlugin::owns(const SDL_Event& event) const {
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN: {
        // While covered, every mouse button is taken; otherwise only a left press on a banner is,
        // so a right click on a banner still goes to the game.
        if (covering()) {
            return true;
        }
        if (event.button.button != SDL_BUTTON_LEFT) {
            return false;
        }
        // Banner rectangles are in drawable pixels, mouse events in window coordinates. Where the
        // drawable is twice as dense, a press at 100 has to be tested at 200.
        const eng::Vec2 at =
            windowToDrawable(event.button.windowID, static_cast<float>(event.button.x),
                             static_cast<float>(event.button.y));
        return std::any_of(bannerRects_.begin(), bannerRects_.end(),
                           [&](const auto& banner) { return inside(banner.second, at); });
    }
    case SDL_MOUSEBUTTONUP:
        return swallowUp_;
    case SDL_FINGERUP:
        return ownFingers_.count(event.tfinger.fingerId) > 0;
    case SDL_MOUSEMOTION:
    case SDL_MOUSEWHEEL:
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
        return covering(); // nothing behind a full-screen overlay reacts
    default:
        return false;
    }
}

bool OverlayPlugin::onEvent(const SDL_Event& event) {
    // Asked before anything below changes state: press may close the very ad that makes the
    // overlay cover the screen, and the release branch clears swallowUp_. Asked afterwards, the
    // closing click or its release would count as the game's.
    const bool owned = owns(event);
    if (event.type == SDL_MOUSEBUTTONDOWN) {
        // Assigned on every press, not just set, so a press that goes to the game also clears a
        // leftover claim.
        swallowUp_ = owned;
        // Other buttons pressed while covered are swallowed without effect.
        if (owned && event.button.button == SDL_BUTTON_LEFT) {
            press(windowToDrawable(event.button.windowID, static_cast<float>(event.button.x),
                                   static_cast<float>(event.button.y)));
        }
    } else if (event.type == SDL_MOUSEBUTTONUP) {
        swallowUp_ = false;
    } else if (event.type == SDL_FINGERDOWN && owned) {
        // Finger events are only claimed or passed on here; the ad actions run from mouse button
        // events alone.
        ownFingers_.insert(event.tfinger.fingerId);
    } else if (event.type == SDL_FINGERUP) {
        ownFingers_.erase(event.tfinger.fingerId);
    }
    return owned;
}

// One press reaches one layer at most. Each covering layer returns even when its buttons are
// missed, so a click beside the ad's card does not fall through to a banner underneath.
void OverlayPlugin::press(eng::Vec2 at) {
    adnet::AdNetwork* net = adnet::AdNetwork::of(engine_.runState());
    if (!net) {
        return;
    }
    if (net->consent().formOnScreen()) {
        // If the form came up after the last draw, both button rectangles are still empty and the
        // press does nothing, so nobody answers a form not yet drawn.
        if (inside(layout_.dialogButton, at)) {
            net->consent().completeForm(true);
        } else if (inside(layout_.dialogRefuse, at)) {
            net->consent().completeForm(false);
        }
        return;
    }
    if (net->fullScreenAd()) {
        if (inside(layout_.adClose, at)) {
            // The close button is tested before the creative, and the address opens only when the
            // network accepts the click.
            net->closeAd();
        } else if (inside(layout_.adCreative, at) && net->clickAd()) {
            engine_.device().openUrl(std::string(kAdvertiserUrl));
        }
        return;
    }
    if (!landingOpen_.empty()) {
        if (inside(layout_.landingBack, at)) {
            // The set holds one id at most, since the banner loop below is not reached while a
            // landing page is open.
            for (std::uint64_t id : landingOpen_) {
                net->closeBannerContent(id);
            }
            landingOpen_.clear();
        }
        return;
    }
    // The banner drawn last is on top.
    for (auto it = bannerRects_.rbegin(); it != bannerRects_.rend(); ++it) {
        // A click the network turns down does not end the search: a banner underneath at the same
        // point is tried next.
        if (inside(it->second, at) && net->clickBanner(it->first)) {
            landingOpen_.insert(it->first);
            engine_.device().openUrl(std::string(kAdvertiserUrl));
            return;
        }
    }
}

void OverlayPlugin::beforeFrame() {
    // The reward timer here and the countdown in draw share this one reading, so they agree within
    // a frame.
    now_ = engine_.clock().realTime;
    android::Device& device = android::device(engine_.runState());
    for (android::ShownToast& t : device.takeNewToasts()) {
        // Duration 1 is Android's long toast; any other value is shown as short.
        toasts_.push_back(
            {std::move(t.text), t.duration == 1 ? kToastLongSeconds : kToastShortSeconds});
    }
    for (const std::string& url : engine_.device().takeUnopenedUrls()) {
        toasts_.push_back({std::string(kNoBrowserText) + url, kToastLongSeconds});
    }
    for (const android::Share& share : device.takeNewShares()) {
        // A share without text has nothing to copy, so it is dropped without a toast.
        auto text = share.extras.find(android::kExtraText);
        if (text == share.extras.end()) {
            continue;
        }
#if defined(__EMSCRIPTEN__)
        auto subject = share.extras.find(android::kExtraSubject);
        // Nonzero means the share sheet took the text, so no toast is queued; zero means it was
        // copied, which the toast below reports. A missing subject is passed as an empty string.
        if (hauler_web_share(subject == share.extras.end() ? "" : subject->second.c_str(),
                             text->second.c_str()) != 0) {
            continue;
        }
#else
        SDL_SetClipboardText(text->second.c_str());
#endif
        toasts_.push_back({std::string(kCopiedText), kToastShortSeconds});
    }
    // Time spent waiting in the queue does not count. A 2 second toast first seen here at 10.0
    // leaves on the first frame at or after 12.0, and the next one is timed from that same frame.
    if (!toasts_.empty()) {
        if (toastSince_ < 0) {
            toastSince_ = now_;
        } else if (now_ - toastSince_ >= toasts_.front().seconds) {
            toasts_.pop_front();
            // Back to -1 on an empty queue, or a later toast would be measured from the old start
            // and vanish early.
            toastSince_ = toasts_.empty() ? -1 : now_;
        }
    }

    adnet::AdNetwork* net = adnet::AdNetwork::of(engine_.runState());
    std::optional<adnet::ScreenAd> ad = net ? net->fullScreenAd() : std::nullopt;
    if (!ad) {
        // Forgetting the ad on a frame without one makes the same ad unit count from zero when it
        // is shown again later.
        shownAd_.reset();
    } else {
        const int format = static_cast<int>(ad->format);
        // The clock restarts only when the unit or format changes; resetting it each frame would
        // keep the reward from ever coming due.
        if (!shownAd_ || shownAd_->adUnitId != ad->adUnitId || shownAd_->format != format) {
            shownAd_ = ShownAd{ad->adUnitId, format, now_};
        }
        // An ad first seen at 100.0 earns its reward from 105.0 on. rewardGranted keeps later
        // frames from granting it again. An ad implies a network, so net is not null here.
        if (adnet::isRewarded(ad->format) && !ad->rewardGranted &&
            now_ - shownAd_->since >= kRewardSeconds) {
            net->rewardAd();
        }
    }
    // Old banner ids must not carry over, or they would cover the screen as soon as another
    // network appeared.
    if (!net) {
        landingOpen_.clear();
    }
}

void OverlayPlugin::draw(int width, int height) {
    // Cleared before the size check, so a frame with no area leaves nothing clickable from the one
    // before.
    layout_ = {};
    bannerRects_.clear();
    if (width <= 0 || height <= 0) {
        return;
    }
    // Scale 1 at 1280 x 720, set by the tighter side: 1024 x 768 gives 0.8. It stops at 0.5, so
    // 320 x 180 gets 0.5 and not 0.25.
    const float ui = std::max(
        0.5f, std::min(static_cast<float>(width) / 1280.0f, static_cast<float>(height) / 720.0f));
    renderer_.begin(width, height);
    if (adnet::AdNetwork* net = adnet::AdNetwork::of(engine_.runState())) {
        // The network places banners on its screen; the drawable may differ from it.
        const adnet::ScreenMetrics& screen = net->screen();
        // A network screen 1920 wide on a drawable 960 wide gives 0.5. The lower bound of 1
        // prevents a division by zero.
        const float sx =
            static_cast<float>(width) / static_cast<float>(std::max(1, screen.widthPx));
        const float sy =
            static_cast<float>(height) / static_cast<float>(std::max(1, screen.heightPx));
        drawBanners(sx, sy);
        if (!landingOpen_.empty()) {
            drawLanding(width, height, ui);
        }
        if (net->fullScreenAd()) {
            drawFullScreenAd(width, height, ui);
        }
        if (auto form = net->consent().formOnScreen()) {
            drawDialog(width, height, ui, *form == adnet::ConsentFormKind::PrivacyOptions);
        }
    }
    // Outside the network block, so toasts show without a network, and last, so they stay visible
    // above ads and dialogs.
    if (!toasts_.empty()) {
        drawToast(width, height, ui);
    }
    renderer_.end();
}

// Needs a network: draw calls this only after finding one.
void OverlayPlugin::drawBanners(float sx, float sy) {
    for (const adnet::BannerInfo& b : adnet::AdNetwork::of(engine_.runState())->banners()) {
        if (!b.shown) {
            continue;
        }
        const eng::Rect r{std::round(static_cast<float>(b.rect.x) * sx),
                          std::round(static_cast<float>(b.rect.y) * sy),
                          std::round(static_cast<float>(b.rect.width) * sx),
                          std::round(static_cast<float>(b.rect.height) * sy)};
        // Kept in drawing order, which press walks backwards. A banner that is not shown gets no
        // entry and so takes no clicks.
        bannerRects_.emplace_back(b.id, r);
        renderer_.fillRect(r, kBanner);
        renderer_.frameRect({r.x + 1, r.y + 1, r.width - 2, r.height - 2}, 1, kEdge);
        const bool strip = b.size == adnet::AdSize::AnchoredAdaptiveFullWidth;
        // A strip's text takes 45% of its height, other banners' 14%, held between 10 and 40: a
        // strip 50 high gets 22, a banner 300 high gets 42 cut to 40.
        const int size = std::clamp(static_cast<int>(r.height * (strip ? 0.45f : 0.14f)), 10, 40);
        const eng::Rect text{r.x + 8, r.y + 4, r.width - 16, r.height - 8};
        renderer_.label(b.title, size, kAdText,
                        strip ? eng::TextAnchor::MiddleLeft : eng::TextAnchor::UpperCenter, text);
        if (!strip) {
            renderer_.label("Learn more", std::max(10, size * 2 / 3), kAdText,
                            eng::TextAnchor::LowerCenter, text);
        }
    }
}

void OverlayPlugin::drawFullScreenAd(int width, int height, float ui) {
    // The ad must exist: draw checks for it just before the call.
    const adnet::ScreenAd ad = *adnet::AdNetwork::of(engine_.runState())->fullScreenAd();
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    renderer_.fillRect({0, 0, w, h}, kScrim);

    const eng::Rect card = centred(width, height, w * 0.7f, h * 0.7f);
    layout_.adCreative = card;
    renderer_.fillRect(card, kAdCard);
    renderer_.label(ad.title, px(72, ui), kAdText, eng::TextAnchor::MiddleCenter,
                    {card.x, card.y, card.width, card.height * 0.6f});
    renderer_.label(formatTitle(ad.format), px(28, ui), kAdText, eng::TextAnchor::UpperCenter,
                    {card.x, card.y + card.height * 0.6f, card.width, card.height * 0.2f});
    renderer_.label("Tap to visit the advertiser", px(22, ui), kAdText,
                    eng::TextAnchor::LowerCenter,
                    {card.x, card.y, card.width, card.height - 16 * ui});

    // The reward line reuses this height and top margin, so its text lines up with the close
    // button.
    const float side = std::round(56 * ui);
    const eng::Rect close{w - side - std::round(16 * ui), std::round(16 * ui), side, side};
    layout_.adClose = close;
    renderer_.fillRect(close, kCloseButton);
    renderer_.label("X", px(32, ui), kWhite, eng::TextAnchor::MiddleCenter, close);

    if (adnet::isRewarded(ad.format)) {
        std::string line = "Reward granted";
        if (!ad.rewardGranted) {
            // Rounded up and never below 1: 2.3 seconds in, 2.7 are left and the line says 3. If
            // beforeFrame has not yet recorded the ad, the full time is shown.
            const double left = kRewardSeconds - (now_ - (shownAd_ ? shownAd_->since : now_));
            line = "Reward in " + std::to_string(std::max(1, static_cast<int>(std::ceil(left)))) +
                   " s";
        }
        renderer_.label(line, px(28, ui), kWhite, eng::TextAnchor::MiddleLeft,
                        {std::round(24 * ui), std::round(16 * ui), w * 0.5f, side});
    }
}

void OverlayPlugin::drawDialog(int width, int height, float ui, bool privacyOptions) {
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    renderer_.fillRect({0, 0, w, h}, kDim);
    // The lower bound matters only in very narrow windows: at 200 wide, 60% is 120, but 320 at
    // scale 0.5 makes it 160.
    const eng::Rect panel = centred(width, height, std::max(w * 0.6f, 320 * ui), h * 0.6f);
    renderer_.fillRect(panel, kDialog);
    const float pad = std::round(24 * ui);
    const eng::Rect inner{panel.x + pad, panel.y + pad, panel.width - 2 * pad,
                          panel.height - 2 * pad};
    renderer_.label(privacyOptions ? "Privacy options" : "Hauler asks for your consent", px(34, ui),
                    kAdText, eng::TextAnchor::UpperCenter, inner);
    const bool personalised = adnet::AdNetwork::of(engine_.runState())->consent().personalisedAds();
    const std::string body =
        privacyOptions
            ? std::string("Review how Hauler and its advertising partners use your data to "
                          "show ads. Your answer now: ") +
                  (personalised ? "personalised ads." : "non-personalised ads.") +
                  " Your choice is kept on this device."
            : "Hauler and its advertising partners would like to use your data to show you "
              "personalised ads. If you do not consent, you see ads that do not use it. Your "
              "choice is kept on this device and you can change it later in the privacy options.";
    // The text box starts 50 units below the padded top, leaving room for the heading, and ends 70
    // above the padded bottom. The buttons are 56 high, so 14 units stay free above them.
    renderer_.label(body, px(22, ui), kAdText, eng::TextAnchor::MiddleCenter,
                    {inner.x, inner.y + 50 * ui, inner.width, inner.height - 120 * ui});
    // Agreeing and refusing side by side, alike in size and colour: neither is the easy one.
    const float bw = 240 * ui, gap = 20 * ui;
    const float top = panel.y + panel.height - pad - 56 * ui;
    // Centres both buttons and their gap as one block. At scale 1 on a 1280 wide screen the panel
    // starts at 256 and is 768 wide, so the buttons start at 390 and 650.
    const float left = panel.x + (panel.width - 2 * bw - gap) / 2;
    const eng::Rect button{left, top, bw, 56 * ui};
    const eng::Rect refuse{left + bw + gap, top, bw, 56 * ui};
    layout_.dialogButton = button;
    layout_.dialogRefuse = refuse;
    renderer_.fillRect(button, kDialogButton);
    renderer_.label("Consent", px(26, ui), kWhite, eng::TextAnchor::MiddleCenter, button);
    renderer_.fillRect(refuse, kDialogButton);
    renderer_.label("Do not consent", px(26, ui), kWhite, eng::TextAnchor::MiddleCenter, refuse);
}

void OverlayPlugin::drawLanding(int width, int height, float ui) {
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    renderer_.fillRect({0, 0, w, h}, kScrim);
    renderer_.label("The advertiser's page is open in your browser:\n" +
                        std::string(kAdvertiserUrl),
                    px(26, ui), kWhite, eng::TextAnchor::MiddleCenter, {0, h * 0.25f, w, h * 0.3f});
    const eng::Rect back = centred(width, height, 300 * ui, 60 * ui);
    // Only the width, height and x come from the centred box; the top moves to 60% of the height,
    // below the text, which ends at 55%.
    const eng::Rect button{back.x, h * 0.6f, back.width, back.height};
    layout_.landingBack = button;
    renderer_.fillRect(button, kDialogButton);
    renderer_.label("Back to the game", px(26, ui), kWhite, eng::TextAnchor::MiddleCenter, button);
}

void OverlayPlugin::drawToast(int width, int height, float ui) {
    // Needs a queued toast, which draw checks for.
    const Toast& t = toasts_.front();
    const int size = px(22, ui);
    const float padX = std::round(20 * ui), padY = std::round(12 * ui);
    // The widest a line may get before it wraps: at 1280 x 720, 1024 less 40 of padding, so 984.
    // The bubble then shrinks to the text as measured.
    const float maxText = static_cast<float>(width) * 0.8f - 2 * padX;
    const eng::Vec2 text = renderer_.measure(t.text, size, static_cast<int>(maxText));
    const float bw = text.x + 2 * padX, bh = text.y + 2 * padY;
    // Its bottom edge clear of the menus' big bottom-centre buttons (Play, Select: 132
    // canvas units up from the bottom at 1280 x 720, 137 pixels at 1024 x 768).
    const eng::Rect bubble{std::round((static_cast<float>(width) - bw) / 2),
                           std::round(static_cast<float>(height) - bh - 160 * ui), bw, bh};
    // press does not test this rectangle, so a toast takes no clicks.
    layout_.toast = bubble;
    renderer_.fillRect(bubble, kToast);
    // Laid out in the width it was measured in, so it breaks into the same lines.
    renderer_.label(t.text, size, kWhite, eng::TextAnchor::MiddleCenter,
                    {bubble.x + bw / 2 - maxText / 2, bubble.y, maxText, bh});
}

} // namespace frontend
