/*
 * Drives a network banner view through creation, loading, showing and release, and leaves to
 * subclasses what differs through setOpen() and the on... hooks. LoadAd() creates the view on
 * demand, and CreateBannerView() attaches the event handlers before any request goes out. The
 * other methods treat a null _bannerView as nothing to do, except ShowAd(), which starts a load.
 * Hiding keeps the view for the next show, while DestroyAd() gives it up.
 */
#include "game/ads/BannerUnit.h"

#include "engine/core/Handle.h"
#include "engine/core/Subsystems.h"
#include "engine/io/Device.h"
#include "engine/io/Log.h"
#include "game/ads/AdText.h"
#include "platform/adnet/AdNetwork.h"

namespace hauler::ads {

void BannerUnit::CreateBannerView() {
    eng::Log::info("Creating banner view.");
    // An existing view is destroyed first, so that replacing the pointer does not leave the old
    // banner undestroyed.
    if (_bannerView) {
        DestroyAd();
    }
    if (adnet::AdNetwork* net = adnet::AdNetwork::of(gameObject().engine().runState())) {
        // A code outside 0..6 has no place on the screen; such a view starts at the top.
        adnet::AdPosition position =
            adnet::adPositionFromCode(_BannerPostions).value_or(adnet::AdPosition::Top);
        _bannerView = net->createBannerView(_adUnitId, size_, position);
        ListenToAdEvents();
    }
    eng::Log::info("Banner view created.");
}

void BannerUnit::ListenToAdEvents() {
    if (!_bannerView) {
        return;
    }
    // Handlers capture the unit's handle, never the view (that would keep it alive).
    eng::Handle<BannerUnit> self(this);
    adnet::BannerView::Events& events = _bannerView->events;
    events.loaded = [self] {
        if (BannerUnit* unit = self.get()) {
            if (unit->_bannerView) {
                ads::logResponse("Banner view loaded an ad with response : ",
                                 unit->_bannerView->responseInfo());
            } else {
                eng::Log::info("Banner view loaded an ad with response : ");
            }
            // The size is measured again after each load, because the loaded ad can change the
            // view's dimensions.
            unit->GetBannerHeightWidth();
        }
    };
    events.loadFailed = [self](const adnet::AdError& error) {
        if (BannerUnit* unit = self.get()) {
            unit->onLoadFailed();
            eng::Log::error("Banner view failed to load an ad with error : " + error.toString());
        }
    };
    events.paid = [self](const adnet::AdValue& value) {
        if (self) {
            ads::logFormatted("Banner view paid {0} {1}.",
                              ads::NumberText(value.valueMicros).view(), value.currencyCode);
        }
    };
    events.impressionRecorded = [self] {
        if (self) {
            eng::Log::info("Banner view recorded an impression.");
        }
    };
    events.clicked = [self] {
        if (self) {
            eng::Log::info("Banner view was clicked.");
        }
    };
    events.fullScreenContentOpened = [self] {
        if (BannerUnit* unit = self.get()) {
            unit->onContentOpened();
        }
    };
    events.fullScreenContentClosed = [self] {
        if (BannerUnit* unit = self.get()) {
            unit->onContentClosed();
        }
    };
}

void BannerUnit::LoadAd() {
    if (!_bannerView) {
        CreateBannerView();
    }
    adnet::AdRequest request;
    eng::Log::info("Loading banner ad.");
    // Tested again because CreateBannerView() leaves the pointer null when there is no ad network.
    if (_bannerView) {
        _bannerView->loadAd(request);
    }
}

void BannerUnit::ShowAd() {
    // With no view yet, the call only starts a load; the open flag, isBannerBGShow and onShown()
    // are left for a later call that finds the view.
    if (!_bannerView) {
        LoadAd();
        return;
    }
    eng::Log::info("Showing banner view.");
    _bannerView->show();
    setOpen(true);
    isBannerBGShow = true;
    onShown();
}

void BannerUnit::HideAd() {
    if (!_bannerView) {
        return;
    }
    eng::Log::info("Hiding banner view.");
    _bannerView->hide();
    setOpen(false);
    isBannerBGShow = false;
    onHidden();
}

void BannerUnit::DestroyAd() {
    if (!_bannerView) {
        return;
    }
    eng::Log::info("Destroying banner view.");
    // reset() drops only this unit's share of the pointer, so the view is told to destroy itself
    // first.
    _bannerView->destroy();
    _bannerView.reset();
}

void BannerUnit::LogResponseInfo() {
    if (_bannerView) {
        eng::Log::info(_bannerView->responseInfo().toString());
    }
}

void BannerUnit::ChangeBannerPosition(int adPosition) {
    GetBannerHeightWidth();
    // The code is stored even without a view or when out of range, for the next
    // CreateBannerView(). Code 6 moves a live view to the centre; code 9 leaves it where it is,
    // and the next view created starts at the top.
    _BannerPostions = adPosition;
    if (_bannerView) {
        if (auto position = adnet::adPositionFromCode(adPosition)) {
            _bannerView->setPosition(*position);
        }
    }
}

void BannerUnit::GetBannerHeightWidth() {
    if (!_bannerView) {
        return;
    }
    float dpi = eng::Screen::dpi();
    // A view 150 pixels high on a 300 dpi screen gives 150 / 300 x 240 = 120.
    height = _bannerView->heightInPixels() / dpi * 240;
    width = _bannerView->widthInPixels() / dpi * 240;
}

// Sets the background flag alone; the view and the open flag stay as they are, unlike in ShowAd()
// and HideAd().
void BannerUnit::BannerBG(bool status) {
    isBannerBGShow = status;
}

} // namespace hauler::ads
