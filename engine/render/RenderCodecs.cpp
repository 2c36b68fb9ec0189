#include "engine/render/RenderCodecs.h"

#include <array>
#include <optional>
#include <string>
#include <utility>

namespace eng {

namespace {
// A size given under `key` (as a cast to int reads it), or `fallback` when not given.
int readSize(std::optional<JsonValue> v, const char* key, int fallback, int minimum,
             LoadContext& ctx) {
    if (!v) {
        return fallback;
    }
    const int n = !v->isInteger()                     ? 0
                  : v->kind() == JsonValue::Kind::Int ? static_cast<int>(v->getInt())
                                                      : static_cast<int>(v->getUnsigned());
    if (!v->isInteger() || n < minimum) {
        ctx.failAt(key, "an integer of at least " + std::to_string(minimum), v->toJson());
    }
    return n;
}
} // namespace

void Codec<RenderTextureRef>::read(RenderTextureRef& out, JsonValue v, LoadContext& ctx) {
    if (v.isNull()) {
        out = nullptr;
        return;
    }
    if (v.isString() && !v.getString().empty()) {
        out = RenderTexture::named(std::string(v.getString()));
        return;
    }
    if (!v.isObject()) {
        ctx.fail(expected(), v);
    }
    std::optional<JsonValue> name, width, height, depth;
    {
        const LoadContext::SortedFields fields(ctx, v);
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const JsonField f = fields[i];
            std::optional<JsonValue>* slot = f.key == "name"     ? &name
                                             : f.key == "width"  ? &width
                                             : f.key == "height" ? &height
                                             : f.key == "depth"  ? &depth
                                                                 : nullptr;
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
    out = RenderTexture::named(std::string(name->getString()), w, h, d);
}

Json Codec<RenderTextureRef>::write(const RenderTextureRef& v) {
    return v ? Json(v->name()) : Json(nullptr);
}

} // namespace eng
