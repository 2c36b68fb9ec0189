/*
 * Translates the renderer's enums and render texture handles between their values in memory and
 * the JSON of scene files. Each enum has one table of value and name pairs that serves its codec
 * for reading, writing and listing the accepted names, so the three agree. A render texture is
 * read from null, a name or an object with a size; the last two both end in RenderTexture::named,
 * so readers that give the same name share one texture. Bad input is reported through the
 * LoadContext.
 */
#include "engine/render/RenderCodecs.h"

#include "engine/reflect/EnumNames.h"

#include <optional>
#include <string>
#include <utility>

namespace eng {

namespace {
// The strings are the file format: after renaming one, files that hold the old name no longer
// match. The number in the type counts the rows, here 4, and has to change with them.
const EnumNames<CameraClearFlags, 4> kClearFlags{{{
    {CameraClearFlags::Skybox, "skybox"},
    {CameraClearFlags::SolidColor, "solidColor"},
    {CameraClearFlags::Depth, "depth"},
    {CameraClearFlags::Nothing, "nothing"},
}}};

const EnumNames<LightType, 3> kLightTypes{{{
    {LightType::Directional, "directional"},
    {LightType::Point, "point"},
    {LightType::Spot, "spot"},
}}};

const EnumNames<LightShadows, 3> kLightShadows{{{
    {LightShadows::None, "none"},
    {LightShadows::Hard, "hard"},
    {LightShadows::Soft, "soft"},
}}};

const EnumNames<FogMode, 3> kFogModes{{{
    {FogMode::Linear, "linear"},
    {FogMode::Exponential, "exponential"},
    {FogMode::ExponentialSquared, "exponentialSquared"},
}}};
const EnumNames<MaterialShader, 6> kMaterialShaders{{{
    {MaterialShader::Standard, "standard"},
    {MaterialShader::Unlit, "unlit"},
    {MaterialShader::Mirror, "mirror"},
    {MaterialShader::Road, "road"},
    {MaterialShader::Skybox, "skybox"},
    {MaterialShader::None, ""},
}}};

// A size given under `key` (as a cast to int reads it), or `fallback` when not given.
int readSize(std::optional<JsonValue> v, const char* key, int fallback, int minimum,
             LoadContext& ctx) {
    // A missing key takes the fallback, but a key that is present must pass the checks below, even
    // if its value is null.
    if (!v) {
        return fallback;
    }
    // A value that is not an integer becomes 0 here so that neither getter is asked for it.
    const int n = !v->isInteger()                     ? 0
                  : v->kind() == JsonValue::Kind::Int ? static_cast<int>(v->getInt())
                                                      : static_cast<int>(v->getUnsigned());
    // The kind is tested as well as the range because depth allows 0: a quoted "16" gives n = 0,
    // which the minimum alone would let through.
    if (!v->isInteger() || n < minimum) {
        ctx.failAt(key, "an integer of at least " + std::to_string(minimum), v->toJson());
    }
    return n;
}
} // namespace

std::string Codec<CameraClearFlags>::expected() {
    return kClearFlags.list();
}

void Codec<CameraClearFlags>::read(CameraClearFlags& out, JsonValue v, LoadContext& ctx) {
    kClearFlags.read(out, v, ctx);
}

Json Codec<CameraClearFlags>::write(CameraClearFlags v) {
    return kClearFlags.write(v);
}

std::string Codec<LightType>::expected() {
    return kLightTypes.list();
}

void Codec<LightType>::read(LightType& out, JsonValue v, LoadContext& ctx) {
    kLightTypes.read(out, v, ctx);
}

Json Codec<LightType>::write(LightType v) {
    return kLightTypes.write(v);
}

std::string Codec<LightShadows>::expected() {
    return kLightShadows.list();
}

void Codec<LightShadows>::read(LightShadows& out, JsonValue v, LoadContext& ctx) {
    kLightShadows.read(out, v, ctx);
}

Json Codec<LightShadows>::write(LightShadows v) {
    return kLightShadows.write(v);
}

std::string Codec<FogMode>::expected() {
    return kFogModes.list();
}

void Codec<FogMode>::read(FogMode& out, JsonValue v, LoadContext& ctx) {
    kFogModes.read(out, v, ctx);
}

Json Codec<FogMode>::write(FogMode v) {
    return kFogModes.write(v);
}

std::string Codec<MaterialShader>::expected() {
    return kMaterialShaders.list();
}

void Codec<MaterialShader>::read(MaterialShader& out, JsonValue v, LoadContext& ctx) {
    kMaterialShaders.read(out, v, ctx);
}

Json Codec<MaterialShader>::write(MaterialShader v) {
    return kMaterialShaders.write(v);
}

void Codec<RenderTextureRef>::read(RenderTextureRef& out, JsonValue v, LoadContext& ctx) {
    if (v.isNull()) {
        out = nullptr;
        return;
    }
    // An empty string is not taken as a name; it falls through to the object test and fails there.
    if (v.isString() && !v.getString().empty()) {
        out = RenderTexture::named(std::string(v.getString()));
        return;
    }
    if (!v.isObject()) {
        ctx.fail(expected(), v);
    }
    std::optional<JsonValue> name, width, height, depth;
    {
        // The values are gathered first and checked after the loop, so the order of the keys in
        // the file does not matter.
        const LoadContext::SortedFields fields(ctx, v);
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const JsonField f = fields[i];
            std::optional<JsonValue>* slot = f.key == "name"     ? &name
                                             : f.key == "width"  ? &width
                                             : f.key == "height" ? &height
                                             : f.key == "depth"  ? &depth
                                                                 : nullptr;
            // An unknown key is an error because a misspelt "widht": 512 would otherwise leave the
            // width at 256 unnoticed. The assignment below writes through slot, so it relies on
            // failAt not returning.
            if (!slot) {
                ctx.failAt(f.key,
                           "one of \"name\", \"width\", \"height\", \"depth\" (unknown key \"" +
                               std::string(f.key) + "\")");
            }
            *slot = f.value;
        }
    }
    if (!name || !name->isString() || name->getString().empty()) {
        ctx.failAt("name", "a render texture name", name ? name->toJson() : Json());
    }
    const int w = readSize(width, "width", 256, 1, ctx);
    const int h = readSize(height, "height", 256, 1, ctx);
    const int d = readSize(depth, "depth", 16, 0, ctx);
    // A name with only a width of 512 asks for 512 x 256 with 16 depth bits. If the name is
    // already shared, the existing texture comes back and the sizes, though checked, have no
    // effect.
    out = RenderTexture::named(std::string(name->getString()), w, h, d);
}

// The size is not written, just the name; an empty handle, which is also what a destroyed texture
// leaves behind, becomes null.
Json Codec<RenderTextureRef>::write(const RenderTextureRef& v) {
    return v ? Json(v->name()) : Json(nullptr);
}

} // namespace eng
