// How scene files write the renderer's own value types.
//   clear flags: "skybox" | "solidColor" | "depth" | "nothing"
//   render texture: null, a name ("Minimap": the texture shared under that name,
//   256 x 256 with a 16-bit depth buffer when first named), or
//   {"name": "Minimap", "width": 512, "height": 512, "depth": 16}
#pragma once

#include "engine/reflect/Reflect.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"

namespace eng {

template <> struct Codec<CameraClearFlags> {
    static const char* expected() {
        return "one of \"skybox\", \"solidColor\", \"depth\", \"nothing\"";
    }
    static void read(CameraClearFlags& out, JsonValue v, LoadContext& ctx);
    static Json write(CameraClearFlags v);
};

template <> struct Codec<RenderTextureRef> {
    static const char* expected() {
        return "a render texture name, {\"name\", \"width\", \"height\", \"depth\"} or null";
    }
    static void read(RenderTextureRef& out, JsonValue v, LoadContext& ctx);
    static Json write(const RenderTextureRef& v);
};

} // namespace eng
