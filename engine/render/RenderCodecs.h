// How scene files write the renderer's own value types.
//   clear flags: "skybox" | "solidColor" | "depth" | "nothing"
//   light type: "directional" | "point" | "spot"; light shadows: "none" | "hard" | "soft"
//   fog mode: "linear" | "exponential" | "exponentialSquared"
//   material shader: "standard" | "unlit" | "mirror" | "road" | "skybox" | "" (no material)
//   render texture: null, a name ("Minimap": the texture shared under that name,
//   256 x 256 with a 16-bit depth buffer when first named), or
//   {"name": "Minimap", "width": 512, "height": 512, "depth": 16}
#pragma once

#include "engine/reflect/Reflect.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Render.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTexture.h"

#include <string>

namespace eng {

template <> struct Codec<CameraClearFlags> {
    static std::string expected();
    static void read(CameraClearFlags& out, JsonValue v, LoadContext& ctx);
    static Json write(CameraClearFlags v);
};

template <> struct Codec<LightType> {
    static std::string expected();
    static void read(LightType& out, JsonValue v, LoadContext& ctx);
    static Json write(LightType v);
};

template <> struct Codec<LightShadows> {
    static std::string expected();
    static void read(LightShadows& out, JsonValue v, LoadContext& ctx);
    static Json write(LightShadows v);
};

template <> struct Codec<FogMode> {
    static std::string expected();
    static void read(FogMode& out, JsonValue v, LoadContext& ctx);
    static Json write(FogMode v);
};

template <> struct Codec<MaterialShader> {
    static std::string expected();
    static void read(MaterialShader& out, JsonValue v, LoadContext& ctx);
    static Json write(MaterialShader v);
};

template <> struct Codec<RenderTextureRef> {
    static const char* expected() {
        return "a render texture name, {\"name\", \"width\", \"height\", \"depth\"} or null";
    }
    static void read(RenderTextureRef& out, JsonValue v, LoadContext& ctx);
    static Json write(const RenderTextureRef& v);
};

} // namespace eng
