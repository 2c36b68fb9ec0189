// What the simulated ad network and the emulated Android device show, drawn over the
// game's UI in the window, and the mouse answers to it:
// - every shown banner at its place and size, labelled "Test Ad"; a click on it opens
//   the advertiser address and a landing page with a way back to the game;
// - the full-screen ad covering the screen: "Test Ad", a close button, a click on the
//   ad opens the advertiser address; the rewarded formats count kRewardSeconds down
//   and then grant the reward (closing earlier forfeits it);
// - the consent form and the privacy options form as dialogs with their answer button;
// - toasts as bubbles near the bottom, one after another;
// - a share puts its text on the clipboard and says so in a toast; an address no browser
//   opened (the store links on a desktop without one) is toasted with the address.
// It installs itself as the pointer filter, so presses on it never reach the input and
// UI plugins, whichever order the window calls them in. Each answer calls the same
// simulated-network action as the scenario commands
// (`ad close`, `ad click`, `ad reward`, `consent done`). The network and the device are
// looked up every frame, so the overlay holds no reference to either.
//
// Banners are pale yellow, labelled "Test Ad" ("Test Ad (non-personalised)" after a refused
// consent), at the network's rectangle scaled to the drawable; the native banner's background
// is the game's GUI pass under it. A banner's landing page covers the screen until "Back to
// the game". The full-screen ad is a dark cover with a red close button in the top-right
// corner; rewarded formats count "Reward in N s". The consent dialogs offer "Consent"
// (`consent done`) and "Do not consent" (`consent refuse`) side by side, alike in size and
// colour; the privacy options form shows the answer in force. Toasts stand near the bottom
// centre (their bottom edge 160 x the overlay's scale up, clear of the menus' buttons). An
// address nothing opened (DeviceServices::takeUnopenedUrls) is toasted long as "No web
// browser could open ADDRESS". As pointer filter it owns every pointer event while something
// covers the screen, presses on a banner, and the releases after its presses.
#pragma once

#include "engine/math/Math.h"
#include "frontend/input/PointerFilter.h"
#include "frontend/ui/UiRenderer.h"
#include "frontend/window/FramePlugin.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace eng {
class Engine;
}

namespace frontend {

class OverlayPlugin : public FramePlugin {
public:
    // Where a click on a simulated ad leads.
    static constexpr std::string_view kAdvertiserUrl = "https://example.com/hauler-test-ad";
    // Real seconds a rewarded ad runs before it grants the reward.
    static constexpr double kRewardSeconds = 5;
    // Real seconds a toast stays up: Android's short and long durations.
    static constexpr double kToastShortSeconds = 2;
    static constexpr double kToastLongSeconds = 3.5;
    // The toast that tells a share went to the clipboard.
    static constexpr std::string_view kCopiedText = "Copied to the clipboard";
    // The toast for an address no browser opened, followed by the address.
    static constexpr std::string_view kNoBrowserText = "No web browser could open ";

    // Colours the overlay draws with (tests look for them).
    static constexpr eng::Color kScrim{0.05f, 0.07f, 0.12f, 1.0f};     // full-screen ad
    static constexpr eng::Color kAdCard{0.93f, 0.95f, 0.98f, 1.0f};    // its creative
    static constexpr eng::Color kCloseButton{0.85f, 0.2f, 0.2f, 1.0f}; // its close button
    static constexpr eng::Color kBanner{0.98f, 0.92f, 0.55f, 1.0f};
    static constexpr eng::Color kAdText{0.1f, 0.1f, 0.15f, 1.0f};
    static constexpr eng::Color kDim{0.0f, 0.0f, 0.0f, 0.6f}; // behind a dialog
    static constexpr eng::Color kDialog{1.0f, 1.0f, 1.0f, 1.0f};
    static constexpr eng::Color kDialogButton{0.1f, 0.45f, 0.85f, 1.0f};
    static constexpr eng::Color kToast{0.2f, 0.2f, 0.2f, 0.92f};

    explicit OverlayPlugin(eng::Engine& engine);
    OverlayPlugin(const OverlayPlugin&) = delete;
    OverlayPlugin& operator=(const OverlayPlugin&) = delete;

    bool onEvent(const SDL_Event& event) override;
    void beforeFrame() override;
    void draw(int width, int height) override;

    // Where the last drawn frame put the parts a click answers, and the toast (drawable
    // pixels); empty when not on screen.
    struct Layout {
        std::optional<eng::Rect> adCreative, adClose;
        std::optional<eng::Rect> dialogButton; // the consent dialogs' "Consent"
        std::optional<eng::Rect> dialogRefuse; // and "Do not consent", as large beside it
        std::optional<eng::Rect> landingBack;
        std::optional<eng::Rect> toast;
    };
    const Layout& layout() const { return layout_; }

private:
    struct Toast {
        std::string text;
        double seconds;
    };
    struct ShownAd {
        std::string adUnitId;
        int format;
        double since; // real time it came up
    };

    struct Filter : PointerFilter {
        explicit Filter(const OverlayPlugin& overlay) : overlay(overlay) {}
        bool owns(const SDL_Event& event) const override { return overlay.owns(event); }
        const OverlayPlugin& overlay;
    };

    // The events the overlay answers: presses and movement while it covers the screen,
    // presses on a banner, and the releases of its own presses.
    bool owns(const SDL_Event& event) const;
    bool covering() const;
    void press(eng::Vec2 at);
    void drawBanners(float sx, float sy);
    void drawFullScreenAd(int width, int height, float ui);
    void drawDialog(int width, int height, float ui, bool privacyOptions);
    void drawLanding(int width, int height, float ui);
    void drawToast(int width, int height, float ui);

    eng::Engine& engine_;
    UiRenderer renderer_;
    Layout layout_;
    // Banner rectangles as last drawn, by banner id, for clicks.
    std::vector<std::pair<std::uint64_t, eng::Rect>> bannerRects_;
    std::set<std::uint64_t> landingOpen_; // banners whose landing page is up
    std::optional<ShownAd> shownAd_;
    std::deque<Toast> toasts_;
    double toastSince_ = -1; // real time the front toast came up; < 0: not yet
    double now_ = 0;
    // A press keeps its release where it went: the overlay's presses come up on the
    // overlay, the game's come up in the game even when the overlay covers it meanwhile.
    bool swallowUp_ = false;
    std::set<SDL_FingerID> ownFingers_; // fingers that went down on the overlay
    std::shared_ptr<Filter> filter_;
};

std::unique_ptr<FramePlugin> makeOverlayPlugin(eng::Engine& engine);

} // namespace frontend
