// The fields and operations every full-screen unit and every banner unit registers, beside
// each unit's own.
#pragma once

#include "engine/reflect/Reflect.h"

#include <string>

namespace hauler::ads {

// T is the concrete unit, so &T::ShowAd names that class's own method. The members listed must be
// accessible from here. The caller keeps the builder and adds its own fields afterwards.
template <class T> void fullScreenUnitFields(eng::TypeBuilder<T>& b) {
    b.template field<std::string>("_adUnitId", &T::_adUnitId);
    b.op("LoadAd", &T::LoadAd).op("ShowAd", &T::ShowAd).op("DestroyAd", &T::DestroyAd);
    b.op("LogResponseInfo", &T::LogResponseInfo);
}

// Each operation is passed by bare address, so T must not overload these names; an overloaded one
// needs a cast to pick a signature. The template keyword is required because the type of b depends
// on T.
template <class T> void bannerUnitFields(eng::TypeBuilder<T>& b) {
    b.template field<std::string>("_adUnitId", &T::_adUnitId);
    b.template field<int>("_BannerPostions", &T::_BannerPostions);
    b.template field<eng::TextureRef>("tex", &T::tex);
    b.template field<bool>("isBannerBGShow", &T::isBannerBGShow);
    b.template field<float>("height", &T::height);
    b.template field<float>("width", &T::width);
    b.template field<float>("heightPadding", &T::heightPadding);
    b.template field<float>("widthPadding", &T::widthPadding);
    b.op("CreateBannerView", &T::CreateBannerView).op("ListenToAdEvents", &T::ListenToAdEvents);
    b.op("LoadAd", &T::LoadAd).op("ShowAd", &T::ShowAd).op("HideAd", &T::HideAd);
    b.op("DestroyAd", &T::DestroyAd).op("LogResponseInfo", &T::LogResponseInfo);
    b.op("ChangeBannerPosition", &T::ChangeBannerPosition);
    b.op("GetBannerHeightWidth", &T::GetBannerHeightWidth).op("BannerBG", &T::BannerBG);
}

} // namespace hauler::ads
