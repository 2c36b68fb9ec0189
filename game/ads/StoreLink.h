// The app store's details-page address of a promoted game.
#pragma once

#include <string>
#include <string_view>

namespace hauler::ads {

inline constexpr std::string_view kStorePagePrefix =
    "https://play.google.com/store/apps/details?id=";

// The prefix followed directly by the package name: no separator, no encoding.
inline std::string storeLink(const std::string& packageName) {
    return std::string(kStorePagePrefix) + packageName;
}

} // namespace hauler::ads
