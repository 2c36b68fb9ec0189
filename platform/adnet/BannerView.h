// A banner view of the simulated network: created with an ad unit identifier, a size and a
// position, then loaded, shown, hidden, moved and finally destroyed. As on a device, a new view
// is visible: it appears as soon as an ad has loaded into it, unless hide() came first.
// "Shown" (what a person sees, labelled kTestAdTitle) means visible and loaded. An impression
// (impression recorded, then paid) is recorded once per loaded ad, when it is first shown.
//
// Handlers run inside AdNetwork::pump on the host's main thread; destroy() drops every handler
// and every queued event of the view. A handler must not capture a shared_ptr to its own view.
#pragma once

#include "platform/adnet/Types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace adnet {

class AdNetwork;

using BannerId = std::uint64_t;

class BannerView : public std::enable_shared_from_this<BannerView> {
public:
    // The banner events. Any may be left empty. Opened and closed report the landing page the
    // user reaches by tapping the banner (AdNetwork::clickBanner / closeBannerContent).
    struct Events {
        std::function<void()> loaded;
        std::function<void(const AdError&)> loadFailed;
        std::function<void(const AdValue&)> paid;
        std::function<void()> impressionRecorded;
        std::function<void()> clicked;
        std::function<void()> fullScreenContentOpened;
        std::function<void()> fullScreenContentClosed;
    };
    Events events;

    BannerId id() const { return id_; }
    const std::string& adUnitId() const { return adUnitId_; }
    AdSize size() const { return size_; }
    AdPosition position() const { return position_; }

    // Starts a load; loaded or loadFailed follows after the load time. Each call reports once.
    // An ad already in the view stays until a new one replaces it.
    void loadAd(const AdRequest& request);
    void show();
    void hide();
    void setPosition(AdPosition position);
    // Releases the view. Idempotent.
    void destroy();

    // The view's size in screen pixels, following the network's screen (AdNetwork::setScreen).
    float widthInPixels() const { return static_cast<float>(widthPx_); }
    float heightInPixels() const { return static_cast<float>(heightPx_); }
    // Empty until an ad has loaded.
    const ResponseInfo& responseInfo() const { return response_; }
    const AdRequest& request() const { return request_; }

    bool isVisible() const { return visible_; }
    bool isLoaded() const { return loaded_; }
    bool isShown() const { return visible_ && loaded_ && !destroyed_; }
    bool isDestroyed() const { return destroyed_; }

    // Only the network creates views; the key keeps make_shared usable for it.
    class Key {
        friend class AdNetwork;
        Key() = default;
    };
    BannerView(Key, AdNetwork& network, BannerId id, std::string adUnitId, AdSize size,
               AdPosition position, int widthPx, int heightPx);

private:
    friend class AdNetwork;

    std::weak_ptr<AdNetwork* const> network_;
    BannerId id_;
    std::string adUnitId_;
    AdSize size_;
    AdPosition position_;
    int widthPx_;
    int heightPx_;
    AdRequest request_;
    ResponseInfo response_;
    bool visible_ = true;
    bool loaded_ = false;
    bool destroyed_ = false;
    bool impressionRecorded_ = false;
    bool contentOpen_ = false;
};

} // namespace adnet
