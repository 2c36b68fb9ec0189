/*
 * Turns the enumerations into their fixed words and builds the log text of errors and responses.
 * Consent statuses and banner positions can also be converted back, from a word and from a number,
 * and both conversions return nothing for input they do not know. The functions keep no state, and
 * the returned views point at string literals, so they stay valid for the whole run.
 */
#include "platform/adnet/Types.h"

#include <array>
#include <utility>

namespace adnet {

std::string_view name(AdFormat format) {
    switch (format) {
    case AdFormat::Interstitial:
        return "interstitial";
    case AdFormat::Rewarded:
        return "rewarded";
    case AdFormat::RewardedInterstitial:
        return "rewarded-interstitial";
    case AdFormat::AppOpen:
        return "app-open";
    }
    // Reached only by a value outside the enumerators, such as one made by a cast. Having no
    // default case lets compilers warn when a new enumerator is not handled.
    return "unknown";
}

bool isRewarded(AdFormat format) {
    return format == AdFormat::Rewarded || format == AdFormat::RewardedInterstitial;
}

std::optional<AdPosition> adPositionFromCode(int code) {
    // The bounds must follow the enumerators, which run from 0 to 6 without gaps: 3 gives
    // TopRight, 7 gives nothing.
    if (code < 0 || code > 6) {
        return std::nullopt;
    }
    return static_cast<AdPosition>(code);
}

std::string_view name(AdPosition position) {
    switch (position) {
    case AdPosition::Top:
        return "top";
    case AdPosition::Bottom:
        return "bottom";
    case AdPosition::TopLeft:
        return "top-left";
    case AdPosition::TopRight:
        return "top-right";
    case AdPosition::BottomLeft:
        return "bottom-left";
    case AdPosition::BottomRight:
        return "bottom-right";
    case AdPosition::Center:
        return "center";
    }
    return "unknown";
}

std::string_view name(AdSize size) {
    switch (size) {
    case AdSize::AnchoredAdaptiveFullWidth:
        return "anchored-adaptive-full-width";
    case AdSize::MediumRectangle:
        return "medium-rectangle";
    }
    return "unknown";
}

// NoFill with the message "No fill." becomes "No fill. (adnet error 3)".
std::string AdError::toString() const {
    return message + " (adnet error " + std::to_string(static_cast<int>(code)) + ")";
}

std::string ResponseInfo::toString() const {
    if (empty()) {
        return "{none}";
    }
    std::string text = "{responseId: " + responseId + ", adUnitId: ";
    // The two identifiers are string views, which append() accepts directly without temporary
    // strings.
    text.append(adUnitId).append(", adapter: ").append(adapterClassName);
    text.append(personalised ? "}" : ", non-personalised}");
    return text;
}

std::string_view name(AdapterState state) {
    return state == AdapterState::Ready ? "ready" : "not-ready";
}

std::string_view name(AppState state) {
    return state == AppState::Foreground ? "foreground" : "background";
}

namespace {
// One table serves both directions, so a status written by store() reads back as the same value.
// Changing a word makes existing consent files with the old word unrecognised.
constexpr std::array<std::pair<ConsentStatus, std::string_view>, 4> kConsentNames{{
    {ConsentStatus::Undetermined, "undetermined"},
    {ConsentStatus::NotRequired, "not-required"},
    {ConsentStatus::Required, "required"},
    {ConsentStatus::Obtained, "obtained"},
}};
} // namespace

std::string_view name(ConsentStatus status) {
    for (const auto& [value, text] : kConsentNames) {
        if (value == status) {
            return text;
        }
    }
    return "unknown";
}

// The match is exact and case-sensitive: "required" is found, "Required" is not.
std::optional<ConsentStatus> consentStatusFromName(std::string_view text) {
    for (const auto& [value, word] : kConsentNames) {
        if (word == text) {
            return value;
        }
    }
    return std::nullopt;
}

} // namespace adnet
