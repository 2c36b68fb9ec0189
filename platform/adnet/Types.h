// Value types of the simulated ad network and its consent service: formats, sizes,
// positions, requests, errors, paid values, rewards, response information, initialisation
// status, app states and consent parameters. Names returned by the name() functions are the
// words that scenario scripts, the settings file and log lines use.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace adnet {

// The label every shown simulated ad carries (the window frontend draws it).
inline constexpr std::string_view kTestAdTitle = "Test Ad";
// The label of an ad served after the user refused personalised ads.
inline constexpr std::string_view kNonPersonalisedTitle = "Test Ad (non-personalised)";

// Identifier the simulated device reports to the consent service's debug settings.
inline constexpr std::string_view kSimulatedDeviceId = "SIMULATOR";

enum class AdFormat { Interstitial, Rewarded, RewardedInterstitial, AppOpen };
// "interstitial", "rewarded", "rewarded-interstitial", "app-open".
std::string_view name(AdFormat format);
// Rewarded and rewarded interstitial ads grant a reward; the others do not.
bool isRewarded(AdFormat format);

// The network's banner placement codes.
enum class AdPosition {
    Top = 0,
    Bottom = 1,
    TopLeft = 2,
    TopRight = 3,
    BottomLeft = 4,
    BottomRight = 5,
    Center = 6
};
// The position of a placement code 0..6, or nothing for any other code.
std::optional<AdPosition> adPositionFromCode(int code);
// "top", "bottom", "top-left", "top-right", "bottom-left", "bottom-right", "center".
std::string_view name(AdPosition position);

// Banner sizes. The adaptive size is anchored, for landscape, at the full screen width; its
// height follows the screen (see AdNetwork::bannerPixelSize). The medium rectangle is a fixed
// 300 x 250 density-independent pixels.
enum class AdSize { AnchoredAdaptiveFullWidth, MediumRectangle };
// "anchored-adaptive-full-width", "medium-rectangle".
std::string_view name(AdSize size);

// An ad request. The game sends none of these options; the network keeps a copy on each
// loaded ad so tests can see what was asked for.
struct AdRequest {
    std::vector<std::string> keywords;
    std::map<std::string, std::string> extras;
    bool operator==(const AdRequest&) const = default;
};

enum class ErrorCode {
    Internal = 0,
    InvalidRequest = 1,
    NoFill = 3,
    NotInitialized = 4,
    AdAlreadyShown = 5,
    AdAlreadyOnScreen = 6,
    ShowFailed = 7,
    ConsentUpdateFailed = 8,
    FormUnavailable = 9,
    FormAlreadyOnScreen = 10,
    ConsentInfoNotUpdated = 11,
};

// A load or show failure of an ad.
struct AdError {
    ErrorCode code = ErrorCode::Internal;
    std::string message;
    // Text form for logs: "MESSAGE (adnet error CODE)".
    std::string toString() const;
};

// A failure of the consent service (information update or form).
struct FormError {
    ErrorCode code = ErrorCode::Internal;
    std::string message;
};

// Money an ad earned, in millionths of the currency unit.
struct AdValue {
    std::int64_t valueMicros = 0;
    std::string currencyCode;
};

// What a rewarded format grants the user.
struct Reward {
    std::string type;
    double amount = 0;
};

// Where a loaded ad came from. Empty (no responseId) for a banner view that has not loaded.
// The ad unit identifier and the adapter name are the network's own lasting copies (kept for
// the whole run), so a response costs no copies of them.
struct ResponseInfo {
    std::string responseId;
    std::string_view adUnitId;
    std::string_view adapterClassName;
    bool personalised = true; // false: served without personal data (consent refused)
    bool empty() const { return responseId.empty(); }
    // Text form for logs: "{responseId: ..., adUnitId: ..., adapter: ...}" (with
    // ", non-personalised" before the brace when so) or "{none}".
    std::string toString() const;
};

enum class AdapterState { NotReady, Ready };
// "not-ready", "ready".
std::string_view name(AdapterState state);

struct AdapterStatus {
    AdapterState state = AdapterState::Ready;
    std::string description;
    int latencyMillis = 0;
};

// The initialisation completion status: adapter name -> its state.
struct InitializationStatus {
    std::map<std::string, AdapterStatus> adapters;
};

enum class AppState { Background, Foreground };
// "background", "foreground".
std::string_view name(AppState state);

enum class ConsentStatus { Undetermined, NotRequired, Required, Obtained };
// "undetermined", "not-required", "required", "obtained".
std::string_view name(ConsentStatus status);
std::optional<ConsentStatus> consentStatusFromName(std::string_view text);

enum class DebugGeography { Disabled, Eea, NotEea };

struct ConsentDebugSettings {
    DebugGeography geography = DebugGeography::Disabled;
    std::vector<std::string> testDeviceHashedIds;
    bool operator==(const ConsentDebugSettings&) const = default;
};

struct ConsentRequestParameters {
    bool tagForUnderAgeOfConsent = false;
    ConsentDebugSettings debugSettings;
    bool operator==(const ConsentRequestParameters&) const = default;
};

enum class ConsentFormKind { Consent, PrivacyOptions };

// Screen metrics the network sizes and places banners with (pixels, dots per inch). The host
// passes the engine's screen; the defaults match the engine's own.
struct ScreenMetrics {
    int widthPx = 1920;
    int heightPx = 1080;
    double dpi = 160;
};

// A rectangle in screen pixels, origin top-left, y down.
struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Rect&) const = default;
};

} // namespace adnet
