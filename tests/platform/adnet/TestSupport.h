// Helpers shared by the adnet tests: a scratch data directory, file writing, an initialised
// network, and a recorder that turns every event of an ad or banner view into a line.
#pragma once

#include "platform/adnet/AdNetwork.h"
#include "tests/support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace adnet::test {

using testsupport::TempDir;

inline void writeFile(const std::filesystem::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}

inline std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Initialises `net` (with no init delay) and pumps until it is done.
inline void initialise(AdNetwork& net) {
    net.setInitTime(0);
    net.initialize({});
    net.pump(net.now());
    if (!net.isInitialized()) {
        throw std::runtime_error("the network did not initialise");
    }
}

// Loads one ad and pumps through the load time; null when the load failed.
inline std::shared_ptr<FullScreenAd> loadNow(AdNetwork& net, AdFormat format,
                                             const std::string& unit = "unit-1") {
    std::shared_ptr<FullScreenAd> result;
    net.loadAd(format, unit, {},
               [&result](std::shared_ptr<FullScreenAd> ad, std::optional<AdError>) {
                   result = std::move(ad);
               });
    net.pump(net.now() + net.settings().loadTimeSeconds);
    return result;
}

struct Recorder {
    std::vector<std::string> lines;

    void attach(FullScreenAd& ad) {
        ad.events.paid = [this](const AdValue& value) {
            lines.push_back("paid " + std::to_string(value.valueMicros) + " " + value.currencyCode);
        };
        ad.events.impressionRecorded = [this] { lines.push_back("impression"); };
        ad.events.clicked = [this] { lines.push_back("clicked"); };
        ad.events.fullScreenContentOpened = [this] { lines.push_back("opened"); };
        ad.events.fullScreenContentClosed = [this] { lines.push_back("closed"); };
        ad.events.fullScreenContentFailed = [this](const AdError& error) {
            lines.push_back("failed " + error.message);
        };
    }

    FullScreenAd::RewardCallback reward() {
        return [this](const Reward& reward) {
            lines.push_back("reward " + reward.type + " " +
                            std::to_string(static_cast<int>(reward.amount)));
        };
    }

    void attach(BannerView& view) {
        view.events.loaded = [this] { lines.push_back("loaded"); };
        view.events.loadFailed = [this](const AdError& error) {
            lines.push_back("load failed " + error.message);
        };
        view.events.paid = [this](const AdValue& value) {
            lines.push_back("paid " + std::to_string(value.valueMicros) + " " + value.currencyCode);
        };
        view.events.impressionRecorded = [this] { lines.push_back("impression"); };
        view.events.clicked = [this] { lines.push_back("clicked"); };
        view.events.fullScreenContentOpened = [this] { lines.push_back("opened"); };
        view.events.fullScreenContentClosed = [this] { lines.push_back("closed"); };
    }

    // The lines recorded since the last take.
    std::vector<std::string> take() { return std::exchange(lines, {}); }
};

} // namespace adnet::test
