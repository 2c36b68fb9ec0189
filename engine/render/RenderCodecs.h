// How scene files write the renderer's own value types.
//   clear flags: "skybox" | "solidColor" | "depth" | "nothing"
//   light type: "directional" | "point" | "spot"; light shadows: "none" | "hard" | "soft"
//   fog mode: "linear" | "exponential" | "exponentialSquared"
//   material shader: "standard" | "unlit" | "mirror" | "road" | "skybox" | "" (no material)
//   render texture: null, a name ("Minimap": the texture shared under that name,
//   256 x 256 with a 16-bit depth buffer when first named), or
//   {"name": "Minimap", "width": 512, "height": 512, "depth": 16}
#pragma once

#include "engine/reflect/EnumCodec.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Render.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTexture.h"

namespace eng {

inline constexpr EnumNames<CameraClearFlags, 4> kClearFlagNames{{
    {CameraClearFlags::Skybox, "skybox"},
    {CameraClearFlags::SolidColor, "solidColor"},
    {CameraClearFlags::Depth, "depth"},
    {CameraClearFlags::Nothing, "nothing"},
}};
template <> struct Codec<CameraClearFlags> : EnumCodec<CameraClearFlags, kClearFlagNames> {};

inline constexpr EnumNames<LightType, 3> kLightTypeNames{{
    {LightType::Directional, "directional"},
    {LightType::Point, "point"},
    {LightType::Spot, "spot"},
}};
template <> struct Codec<LightType> : EnumCodec<LightType, kLightTypeNames> {};

inline constexpr EnumNames<LightShadows, 3> kLightShadowsNames{{
    {LightShadows::None, "none"},
    {LightShadows::Hard, "hard"},
    {LightShadows::Soft, "soft"},
}};
template <> struct Codec<LightShadows> : EnumCodec<LightShadows, kLightShadowsNames> {};

inline constexpr EnumNames<FogMode, 3> kFogModeNames{{
    {FogMode::Linear, "linear"},
    {FogMode::Exponential, "exponential"},
    {FogMode::ExponentialSquared, "exponentialSquared"},
}};
template <> struct Codec<FogMode> : EnumCodec<FogMode, kFogModeNames> {};

inline constexpr EnumNames<MaterialShader, 6> kMaterialShaderNames{{
    {MaterialShader::Standard, "standard"},
    {MaterialShader::Unlit, "unlit"},
    {MaterialShader::Mirror, "mirror"},
    {MaterialShader::Road, "road"},
    {MaterialShader::Skybox, "skybox"},
    {MaterialShader::None, ""},
}};
template <> struct Codec<MaterialShader> : EnumCodec<MaterialShader, kMaterialShaderNames> {};

template <> struct Codec<RenderTextureRef> {
    static const char* expected() {
        return "a render texture name, {\"name\", \"width\", \"height\", \"depth\"} or null";
    }
    static void read(RenderTextureRef& out, JsonValue v, LoadContext& ctx);
    static Json write(const RenderTextureRef& v);
};

} // namespace eng
