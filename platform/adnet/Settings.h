// Behaviour of the simulated network, read from <datadir>/adnet.json. Every key is optional:
//
//   {
//     "initOk": true,                 initialisation succeeds (false: it reports failure)
//     "fill": true,                   loads deliver an ad (false: "No fill." errors)
//     "loadTimeSeconds": 0.5,         real seconds from a load call to its result, >= 0
//     "initTimeSeconds": 0.5,         real seconds from initialise to its completion, >= 0
//     "consentStatus": "undetermined" status of a fresh install (no consent.json yet):
//                                     "undetermined", "not-required", "required", "obtained"
//     "consentError": "",             non-empty: consent updates fail with this text
//     "formError": "",                non-empty: consent forms fail to load with this text
//     "formRequired": false,          an update resolves "undetermined" to "required" (true)
//                                     or "not-required" (false)
//     "adapters": {"adnet.SimulatedAdapter": "ready"}   adapter name -> "ready" | "not-ready"
//   }
//
// A missing file means all defaults. A malformed file, a wrong value or an unknown key is
// reported (file, JSON pointer, what was expected) and the default is used for what is wrong.
#pragma once

#include "platform/adnet/Types.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace adnet {

inline constexpr std::string_view kSettingsFileName = "adnet.json";
inline constexpr std::string_view kConsentFileName = "consent.json";
inline constexpr std::string_view kDefaultAdapterName = "adnet.SimulatedAdapter";

struct Settings {
    bool initOk = true;
    bool fill = true;
    double loadTimeSeconds = 0.5;
    double initTimeSeconds = 0.5;
    ConsentStatus consentStatus = ConsentStatus::Undetermined;
    std::string consentError;
    std::string formError;
    bool formRequired = false;
    std::map<std::string, AdapterState> adapters{
        {std::string(kDefaultAdapterName), AdapterState::Ready}};
};

// Reads the settings file; appends one line per problem to `problems`.
Settings readSettings(const std::filesystem::path& file, std::vector<std::string>& problems);

} // namespace adnet
