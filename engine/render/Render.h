// Materials, mesh renderers, sky boxes and animation as data; the engine's
// renderer (Renderer.h) draws them.
#pragma once

#include "engine/asset/Asset.h"
#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace eng {

class TypeRegistry;

// A named texture of a material: an asset picture, or a render texture that a
// camera draws into (the render texture wins when both are set).
struct TextureProperty {
    static void registerType(TypeRegistry& r);
    std::string name;
    TextureRef texture;
    RenderTextureRef renderTexture;
    Vec2 offset;
    Vec2 scale{1, 1};
};

// How the renderer draws a material: standard (lit, main texture x colour), unlit (main
// texture x colour, no lighting or fog), mirror (the "_ReflectionTex" render texture in the
// viewing camera's screen space, tinted by the colour), road (standard, main texture tiled by
// its scale), skybox (sky boxes); none (an empty name in files) is no material.
enum class MaterialShader : std::uint8_t { None, Standard, Unlit, Mirror, Road, Skybox };

struct Material {
    static void registerType(TypeRegistry& r);
    std::string name;
    MaterialShader shader = MaterialShader::Standard;
    Color color{1, 1, 1, 1};
    TextureRef mainTexture;
    Vec2 mainTextureOffset;
    Vec2 mainTextureScale{1, 1}; // repeats of the main texture across the mesh's texture space
    std::vector<TextureProperty> textures; // further named texture properties

    // The named texture property ("_MainTex" is the main texture), created on first use.
    TextureProperty& property(const std::string& name);
    // Whether the material has the named texture property ("_MainTex" always).
    bool hasProperty(const std::string& name) const;
    void setTexture(const std::string& name, TextureRef texture);
    void setTexture(const std::string& name, RenderTextureRef texture);
    TextureRef texture(const std::string& name) const;
    // The render texture of the named property, or an empty handle.
    RenderTextureRef renderTexture(const std::string& name) const;
    void setTextureOffset(const std::string& name, Vec2 offset);
    Vec2 textureOffset(const std::string& name) const;
};

class MeshRenderer : public Component {
public:
    static void registerType(TypeRegistry& r);
    MeshRef mesh;
    std::vector<Material> materials;
    // Off for pieces whose shadow nobody would see (flat ground, roads lying on it): they
    // still receive shadows but leave the shadow pass.
    bool castShadows = true;
    // The first material (created when there is none).
    Material& material();
    // The material the renderer is drawn with: the first, or the default one while the list
    // is empty (the list stays as it is: drawing never changes authored data).
    const Material& drawnMaterial() const;
    void onEnable() override;
    void onDisable() override;
};

// The sky a camera clears to when its clear flags say sky box, instead of the
// scene's. A material with an empty shader name is no material.
class Skybox : public Component {
public:
    static void registerType(TypeRegistry& r);
    Skybox() { material.shader = MaterialShader::Skybox; }
    Material material;
    bool hasMaterial() const { return material.shader != MaterialShader::None; }
};

// Marks a camera that draws lens flares (the renderer draws none yet).
class FlareLayer : public Component {
public:
    static void registerType(TypeRegistry& r);
};

class AnimationPlayer : public Component {
public:
    static void registerType(TypeRegistry& r);
    std::vector<std::string> clips;
    // Starts the named clip; asking again for the clip that plays keeps it running.
    // Returns false for a clip this player does not have.
    bool play(const std::string& clip);
    const std::string& playing() const { return playing_; }
    int starts() const { return starts_; }

private:
    std::string playing_;
    int starts_ = 0;
};

} // namespace eng
