#include "engine/render/RenderCodecs.h"

#include <array>
#include <utility>

namespace eng {

namespace {
constexpr std::array<std::pair<CameraClearFlags, const char*>, 4> kClearFlagNames{{
    {CameraClearFlags::Skybox, "skybox"},
    {CameraClearFlags::SolidColor, "solidColor"},
    {CameraClearFlags::Depth, "depth"},
    {CameraClearFlags::Nothing, "nothing"},
}};

int readSize(const Json& v, const char* key, int fallback, int minimum, LoadContext& ctx,
             const std::string& ptr) {
    if (!v.contains(key)) {
        return fallback;
    }
    const Json& n = v[key];
    if (!n.is_number_integer() || n.get<int>() < minimum) {
        ctx.fail(ptr + "/" + key, "an integer of at least " + std::to_string(minimum), n);
    }
    return n.get<int>();
}
} // namespace

void Codec<CameraClearFlags>::read(CameraClearFlags& out, const Json& v, LoadContext& ctx,
                                   const std::string& ptr) {
    if (v.is_string()) {
        for (const auto& [flags, name] : kClearFlagNames) {
            if (v.get<std::string>() == name) {
                out = flags;
                return;
            }
        }
    }
    ctx.fail(ptr, expected(), v);
}

Json Codec<CameraClearFlags>::write(CameraClearFlags v) {
    for (const auto& [flags, name] : kClearFlagNames) {
        if (flags == v) {
            return name;
        }
    }
    return nullptr;
}

void Codec<RenderTextureRef>::read(RenderTextureRef& out, const Json& v, LoadContext& ctx,
                                   const std::string& ptr) {
    if (v.is_null()) {
        out = nullptr;
        return;
    }
    if (v.is_string() && !v.get<std::string>().empty()) {
        out = RenderTexture::named(v.get<std::string>());
        return;
    }
    if (!v.is_object()) {
        ctx.fail(ptr, expected(), v);
    }
    for (auto it = v.begin(); it != v.end(); ++it) {
        if (it.key() != "name" && it.key() != "width" && it.key() != "height" &&
            it.key() != "depth") {
            ctx.fail(ptr + "/" + it.key(),
                     "one of \"name\", \"width\", \"height\", \"depth\" (unknown key \"" +
                         it.key() + "\")");
        }
    }
    if (!v.contains("name") || !v["name"].is_string() || v["name"].get<std::string>().empty()) {
        ctx.fail(ptr + "/name", "a render texture name", v.value("name", Json()));
    }
    int width = readSize(v, "width", 256, 1, ctx, ptr);
    int height = readSize(v, "height", 256, 1, ctx, ptr);
    int depth = readSize(v, "depth", 16, 0, ctx, ptr);
    out = RenderTexture::named(v["name"].get<std::string>(), width, height, depth);
}

Json Codec<RenderTextureRef>::write(const RenderTextureRef& v) {
    return v ? Json(v->name()) : Json(nullptr);
}

} // namespace eng
