#include "engine/ui/UiTypes.h"

#include "engine/reflect/Reflect.h"
#include "engine/render/RenderCodecs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UI.h"

#include <array>
#include <utility>

namespace eng {

namespace {

// Enumerations are written in scene files by their names.
template <class E, std::size_t N> struct EnumNames {
    std::array<std::pair<E, const char*>, N> names;
    std::string list() const {
        std::string out;
        for (const auto& [value, name] : names) {
            out += (out.empty() ? "\"" : ", \"") + std::string(name) + "\"";
        }
        return "one of " + out;
    }
    void read(E& out, const Json& v, LoadContext& ctx, const std::string& ptr) const {
        if (v.is_string()) {
            for (const auto& [value, name] : names) {
                if (v.get<std::string>() == name) {
                    out = value;
                    return;
                }
            }
        }
        ctx.fail(ptr, list(), v);
    }
    Json write(E e) const {
        for (const auto& [value, name] : names) {
            if (value == e) {
                return name;
            }
        }
        return nullptr;
    }
};

const EnumNames<ScaleMode, 2> kScaleModes{{{
    {ScaleMode::ConstantPixelSize, "constantPixelSize"},
    {ScaleMode::ScaleWithScreenSize, "scaleWithScreenSize"},
}}};

const EnumNames<TextAnchor, 9> kTextAnchors{{{
    {TextAnchor::UpperLeft, "upperLeft"},
    {TextAnchor::UpperCenter, "upperCenter"},
    {TextAnchor::UpperRight, "upperRight"},
    {TextAnchor::MiddleLeft, "middleLeft"},
    {TextAnchor::MiddleCenter, "middleCenter"},
    {TextAnchor::MiddleRight, "middleRight"},
    {TextAnchor::LowerLeft, "lowerLeft"},
    {TextAnchor::LowerCenter, "lowerCenter"},
    {TextAnchor::LowerRight, "lowerRight"},
}}};

const EnumNames<Navigation, 2> kNavigations{{{
    {Navigation::Automatic, "automatic"},
    {Navigation::None, "none"},
}}};

} // namespace

template <> struct Codec<Navigation> {
    static std::string expected() { return kNavigations.list(); }
    static void read(Navigation& out, const Json& v, LoadContext& ctx, const std::string& ptr) {
        kNavigations.read(out, v, ctx, ptr);
    }
    static Json write(Navigation v) { return kNavigations.write(v); }
};

template <> struct Codec<ScaleMode> {
    static std::string expected() { return kScaleModes.list(); }
    static void read(ScaleMode& out, const Json& v, LoadContext& ctx, const std::string& ptr) {
        kScaleModes.read(out, v, ctx, ptr);
    }
    static Json write(ScaleMode v) { return kScaleModes.write(v); }
};

template <> struct Codec<TextAnchor> {
    static std::string expected() { return kTextAnchors.list(); }
    static void read(TextAnchor& out, const Json& v, LoadContext& ctx, const std::string& ptr) {
        kTextAnchors.read(out, v, ctx, ptr);
    }
    static Json write(TextAnchor v) { return kTextAnchors.write(v); }
};

void registerUiTypes() {
    auto& r = TypeRegistry::global();
    r.component<Canvas>("Canvas")
        .field("uiScaleMode", &Canvas::uiScaleMode)
        .field("referenceResolution", &Canvas::referenceResolution)
        .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .field("scaleFactor", &Canvas::scaleFactor)
        .field("sortingOrder", &Canvas::sortingOrder);
    r.component<RectTransform>("RectTransform")
        .field("anchorMin", &RectTransform::anchorMin)
        .field("anchorMax", &RectTransform::anchorMax)
        .field("pivot", &RectTransform::pivot)
        .field("anchoredPosition", &RectTransform::anchoredPosition)
        .field("sizeDelta", &RectTransform::sizeDelta);
    r.component<Button>("Button")
        .field("interactable", &Button::interactable)
        .field("onClick", &Button::onClick)
        .field("navigation", &Button::navigation)
        .field("normalColor", &Button::normalColor)
        .field("highlightedColor", &Button::highlightedColor)
        .field("pressedColor", &Button::pressedColor)
        .field("disabledColor", &Button::disabledColor);
    r.component<Slider>("Slider")
        .field("minValue", &Slider::minValue)
        .field("maxValue", &Slider::maxValue)
        .field("value", &Slider::value)
        .field("onValueChanged", &Slider::onValueChanged)
        .field("interactable", &Slider::interactable)
        .field("navigation", &Slider::navigation)
        .field("trackColor", &Slider::trackColor)
        .field("fillColor", &Slider::fillColor)
        .field("handleColor", &Slider::handleColor)
        .op("setValue", &Slider::setValue);
    r.component<Text>("Text")
        .field("text", &Text::text)
        .field("font", &Text::font)
        .field("fontSize", &Text::fontSize)
        .field("color", &Text::color)
        .field("alignment", &Text::alignment)
        .field("wrap", &Text::wrap)
        .field("raycastTarget", &Text::raycastTarget);
    r.record<SpriteBorder>("SpriteBorder")
        .field("left", &SpriteBorder::left)
        .field("top", &SpriteBorder::top)
        .field("right", &SpriteBorder::right)
        .field("bottom", &SpriteBorder::bottom);
    r.component<Image>("Image")
        .field("sprite", &Image::sprite)
        .field("texture", &Image::texture)
        .field("color", &Image::color)
        .field("border", &Image::border)
        .field("raycastTarget", &Image::raycastTarget);
}

} // namespace eng
