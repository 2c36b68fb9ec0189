/*
 * Stores and looks up material textures by property name, and supplies mesh renderers and
 * animation players with their small run-time behaviour. The name "_MainTex" is special: its
 * texture and offset live in the material's own main fields, while other names, and render
 * textures under whatever name, live in the textures list. Setters add a missing list entry;
 * getters leave the material unchanged.
 */
#include "engine/render/Render.h"

#include "engine/core/GameObject.h"
#include "engine/render/RenderCodecs.h"

#include <algorithm>

namespace eng {

TextureProperty& Material::property(const std::string& name) {
    for (auto& t : textures) {
        if (t.name == name) {
            return t;
        }
    }
    // A new entry starts with no textures, zero offset and scale 1. Adding it may move the list's
    // storage, so a reference from an earlier call must not be kept across this one.
    textures.push_back(TextureProperty{name, nullptr, nullptr, {}, {1, 1}});
    return textures.back();
}

bool Material::hasProperty(const std::string& name) const {
    return name == "_MainTex" ||
           std::any_of(textures.begin(), textures.end(),
                       [&](const TextureProperty& t) { return t.name == name; });
}

void Material::setTexture(const std::string& name, RenderTextureRef texture) {
    // No special case for "_MainTex" here: its render texture goes into a list entry of that name,
    // beside mainTexture rather than replacing it, and renderTexture() reads it from there.
    property(name).renderTexture = texture;
}

RenderTextureRef Material::renderTexture(const std::string& name) const {
    for (const auto& t : textures) {
        if (t.name == name) {
            return t.renderTexture;
        }
    }
    return nullptr;
}

void Material::setTexture(const std::string& name, TextureRef texture) {
    if (name == "_MainTex") {
        mainTexture = std::move(texture);
    } else {
        property(name).texture = std::move(texture);
    }
}

TextureRef Material::texture(const std::string& name) const {
    if (name == "_MainTex") {
        return mainTexture;
    }
    for (const auto& t : textures) {
        if (t.name == name) {
            return t.texture;
        }
    }
    return nullptr;
}

void Material::setTextureOffset(const std::string& name, Vec2 offset) {
    if (name == "_MainTex") {
        mainTextureOffset = offset;
    } else {
        property(name).offset = offset;
    }
}

Vec2 Material::textureOffset(const std::string& name) const {
    if (name == "_MainTex") {
        return mainTextureOffset;
    }
    for (const auto& t : textures) {
        if (t.name == name) {
            return t.offset;
        }
    }
    return {};
}

void MeshRenderer::onEnable() {
    gameObject().countDrawable(1);
}

void MeshRenderer::onDisable() {
    gameObject().countDrawable(-1);
}

// Adds a default material when there is none, so the caller can write to the result;
// drawnMaterial() instead falls back to a shared constant and leaves the renderer's list empty.
Material& MeshRenderer::material() {
    if (materials.empty()) {
        materials.emplace_back();
    }
    return materials.front();
}

const Material& MeshRenderer::drawnMaterial() const {
    static const Material standard;
    return materials.empty() ? standard : materials.front();
}

bool AnimationPlayer::play(const std::string& clip) {
    // An unlisted clip is refused and whatever was playing stays current.
    if (std::find(clips.begin(), clips.end(), clip) == clips.end()) {
        return false;
    }
    // Asking again for the current clip succeeds without counting a new start: from another clip,
    // "walk", "walk", "run" adds 2 to starts_, not 3.
    if (playing_ != clip) {
        playing_ = clip;
        ++starts_;
    }
    return true;
}

void TextureProperty::registerType(TypeRegistry& r) {
    r.record<TextureProperty>("TextureProperty")
        .field("name", &TextureProperty::name)
        .field("texture", &TextureProperty::texture)
        .field("renderTexture", &TextureProperty::renderTexture)
        .field("offset", &TextureProperty::offset)
        .field("scale", &TextureProperty::scale);
}

// The "textures" list reads its elements as TextureProperty records, so both types must be
// registered before a scene is loaded, in either order.
void Material::registerType(TypeRegistry& r) {
    r.record<Material>("Material")
        .field("name", &Material::name)
        .field("shader", &Material::shader)
        .field("color", &Material::color)
        .field("mainTexture", &Material::mainTexture)
        .field("mainTextureOffset", &Material::mainTextureOffset)
        .field("mainTextureScale", &Material::mainTextureScale)
        .field("textures", &Material::textures);
}

void MeshRenderer::registerType(TypeRegistry& r) {
    r.component<MeshRenderer>("MeshRenderer")
        .field("mesh", &MeshRenderer::mesh)
        .field("materials", &MeshRenderer::materials)
        .field("castShadows", &MeshRenderer::castShadows);
}

void Skybox::registerType(TypeRegistry& r) {
    r.component<Skybox>("Skybox").field("material", &Skybox::material);
}

// Registered without fields, so a scene can attach one but has nothing to set on it.
void FlareLayer::registerType(TypeRegistry& r) {
    r.component<FlareLayer>("FlareLayer");
}

// Only the clip list is exposed; the current clip and start count change through play().
void AnimationPlayer::registerType(TypeRegistry& r) {
    r.component<AnimationPlayer>("AnimationPlayer").field("clips", &AnimationPlayer::clips);
}

} // namespace eng
