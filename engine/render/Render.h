// Cameras, renderers and animation as data. A later renderer draws them.
#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/scene/Asset.h"

#include <map>
#include <string>
#include <vector>

namespace eng {

class Camera : public Component {
public:
    float fieldOfView = 60; // vertical, degrees
    // The first enabled camera on an active object tagged "MainCamera", or nullptr.
    static Camera* main();
};

struct TextureProperty {
    std::string name;
    TextureRef texture;
    Vec2 offset;
    Vec2 scale{1, 1};
};

struct Material {
    std::string name;
    // How the renderer draws it: "standard" (lit, main texture x colour), "unlit"
    // (main texture x colour, no lighting or fog), "mirror" (the "_ReflectionTex"
    // render texture in the viewing camera's screen space, tinted by the colour),
    // "road" (standard, main texture tiled by its scale).
    std::string shader = "standard";
    Color color{1, 1, 1, 1};
    TextureRef mainTexture;
    Vec2 mainTextureOffset;
    std::vector<TextureProperty> textures; // further named texture properties

    // The named texture property ("_MainTex" is the main texture), created on first use.
    TextureProperty& property(const std::string& name);
    void setTexture(const std::string& name, TextureRef texture);
    TextureRef texture(const std::string& name) const;
    void setTextureOffset(const std::string& name, Vec2 offset);
    Vec2 textureOffset(const std::string& name) const;
};

class MeshRenderer : public Component {
public:
    MeshRef mesh;
    std::vector<Material> materials;
    // The first material (created when there is none).
    Material& material();
};

class AnimationPlayer : public Component {
public:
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
