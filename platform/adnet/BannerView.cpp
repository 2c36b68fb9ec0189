/*
 * Keeps a banner's own state and passes loads and impressions to the network while it still
 * exists. Once destroy() has run, loading, showing, hiding and moving do nothing.
 */
#include "platform/adnet/BannerView.h"

#include "platform/adnet/AdNetwork.h"

namespace adnet {

BannerView::BannerView(Key, AdNetwork& network, BannerId id, std::string adUnitId, AdSize size,
                       AdPosition position, int widthPx, int heightPx)
    : network_(network.self_), id_(id), adUnitId_(std::move(adUnitId)), size_(size),
      position_(position), widthPx_(widthPx), heightPx_(heightPx) {}

void BannerView::loadAd(const AdRequest& request) {
    if (destroyed_) {
        return;
    }
    if (auto network = network_.lock()) {
        (*network)->load(*this, request);
    }
}

void BannerView::show() {
    if (destroyed_) {
        return;
    }
    // Set even before an ad has loaded; the load's delivery then records the impression. Hiding
    // and showing the same ad again records no second one.
    visible_ = true;
    if (auto network = network_.lock()) {
        (*network)->recordImpressionIfShown(*this);
    }
}

void BannerView::hide() {
    if (!destroyed_) {
        visible_ = false;
    }
}

void BannerView::setPosition(AdPosition position) {
    if (!destroyed_) {
        position_ = position;
    }
}

void BannerView::destroy() {
    // The network forgets a destroyed view and drops its queued events.
    destroyed_ = true;
    visible_ = false;
    contentOpen_ = false;
    events = {};
}

} // namespace adnet
