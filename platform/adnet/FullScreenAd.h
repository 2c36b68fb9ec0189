// A loaded full-screen ad (interstitial, rewarded, rewarded interstitial or app-open), as the
// network's load callback hands it over. The holder owns it through a shared_ptr and attaches
// its handlers to `events`. An ad can be shown once; destroy() releases it: from then on no
// handler of it runs, also none that was already queued.
//
// Handlers run inside AdNetwork::pump on the host's main thread. They may destroy this ad or
// load and show others. A handler must not capture a shared_ptr to its own ad (a cycle that
// keeps it alive for ever); capture the holder instead.
#pragma once

#include "platform/adnet/Types.h"

#include <functional>
#include <memory>
#include <string>

namespace adnet {

class AdNetwork;

class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
public:
    using RewardCallback = std::function<void(const Reward&)>;

    // The six full-screen events. Any may be left empty.
    struct Events {
        std::function<void(const AdValue&)> paid;
        std::function<void()> impressionRecorded;
        std::function<void()> clicked;
        std::function<void()> fullScreenContentOpened;
        std::function<void()> fullScreenContentClosed;
        std::function<void(const AdError&)> fullScreenContentFailed;
    };
    Events events;

    AdFormat format() const { return format_; }
    const std::string& adUnitId() const { return *adUnitId_; }
    const AdRequest& request() const { return request_; }
    const ResponseInfo& responseInfo() const { return response_; }

    // Not destroyed, not shown yet, and the network that loaded it still exists.
    bool canShow() const;

    // Puts the ad on screen at once; opened, impression recorded and paid follow at the next
    // pump. For the rewarded formats, `onReward` runs when the user earns the reward; other
    // formats ignore it. Showing consumes the ad: a second show, or a show while another
    // full-screen ad is on screen, reports failed-to-open instead. Does nothing once destroyed.
    void show(RewardCallback onReward = {});

    // Releases the ad: it leaves the screen if it is there (silently), its handlers are
    // dropped and none of its queued events runs. Idempotent.
    void destroy();
    bool isDestroyed() const { return destroyed_; }

    // Only the network creates ads; the key keeps make_shared usable for it.
    class Key {
        friend class AdNetwork;
        Key() = default;
    };
    // `adUnitId`: the network's lasting copy.
    FullScreenAd(Key, AdNetwork& network, AdFormat format, const std::string& adUnitId,
                 AdRequest request, ResponseInfo response);

private:
    friend class AdNetwork;

    std::weak_ptr<AdNetwork* const> network_;
    AdFormat format_;
    const std::string* adUnitId_;
    AdRequest request_;
    ResponseInfo response_;
    RewardCallback onReward_;
    bool destroyed_ = false;
    bool shown_ = false;
    bool openFailed_ = false;
    bool rewardGranted_ = false;
};

} // namespace adnet
