// How scene files write the UI's enumerations: by their names.
//   navigation: "automatic" | "none"
//   canvas scale mode: "constantPixelSize" | "scaleWithScreenSize"
//   text anchor: "upperLeft" ... "lowerRight" (upper/middle/lower, Left/Center/Right)
#pragma once

#include "engine/reflect/Reflect.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UI.h"

#include <string>

namespace eng {

template <> struct Codec<Navigation> {
    static std::string expected();
    static void read(Navigation& out, JsonValue v, LoadContext& ctx);
    static Json write(Navigation v);
};

template <> struct Codec<ScaleMode> {
    static std::string expected();
    static void read(ScaleMode& out, JsonValue v, LoadContext& ctx);
    static Json write(ScaleMode v);
};

template <> struct Codec<TextAnchor> {
    static std::string expected();
    static void read(TextAnchor& out, JsonValue v, LoadContext& ctx);
    static Json write(TextAnchor v);
};

} // namespace eng
