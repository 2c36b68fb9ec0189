// The OpenGL 3.3 forward renderer of the window frontend.
//
// Supports: the built-in shapes and OBJ meshes, materials (colour, main texture with offset
// and scale, the shaders "standard", "road", "unlit" and "mirror"), one directional light
// with a shadow map fitted to the camera's view, ambient light, fog, the sky gradient,
// per-camera clearing, viewport, culling mask and depth order. Copies of one mesh with the
// same shader and texture are drawn in one instanced call, after frustum culling; batches
// are sorted by shader, texture and mesh.
// Does not support: point and spot lights, transparency sorting, several materials per
// mesh (the first one draws the whole mesh).
#pragma once

#include "engine/math/Math.h"
#include "frontend/render/GlMath.h"
#include "frontend/render/Shaders.h"

#include <array>
#include <epoxy/gl.h>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace eng {
class Camera;
class GameObject;
struct Mesh;
struct Material;
class RenderSettings;
class Light;
} // namespace eng

namespace frontend {

// What the last frame cost; the stats overlay shows it.
struct RenderStats {
    int drawCalls = 0;
    long triangles = 0;
    int objects = 0; // renderers drawn by the cameras (after culling)
    int cameras = 0;
};

class GlRenderer {
public:
    using Planes = std::array<std::array<float, 4>, 6>;

    explicit GlRenderer(std::filesystem::path contentDir);
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Draws every enabled camera on an active object, lowest depth first, into `fbo`
    // (width x height pixels). Without a camera the picture is cleared to black.
    void renderFrame(GLuint fbo, int width, int height);
    // Draws one camera into `fbo` (width x height pixels).
    void renderCamera(eng::Camera& camera, GLuint fbo, int width, int height);

    void resetStats() { stats_ = {}; }
    const RenderStats& stats() const { return stats_; }
    // Off: no shadow pass, whatever the light says.
    void setShadowsEnabled(bool on) { shadowsEnabled_ = on; }
    // Draws the back faces instead of the front ones (mirrored views).
    void setInvertCulling(bool on) { invertCulling_ = on; }

private:
    struct GpuMesh {
        std::weak_ptr<const eng::Mesh> source;
        GLuint vao = 0, vertices = 0, indices = 0;
        GLsizei indexCount = 0;
        eng::Vec3 centre; // bounding sphere in mesh units
        float radius = 0;
    };
    struct Item {
        gl::ShaderKind kind;
        GLuint texture;
        const GpuMesh* mesh;
        std::array<float, 4> texST;
        gl::Mat4 model;
        eng::Color color;
    };
    struct Batch {
        std::size_t first = 0, count = 0; // instances in the frame's instance buffer
        const Item* item = nullptr;       // the shared state (kind, texture, mesh)
    };
    struct View {
        gl::Mat4 view, proj, viewProj;
        eng::Vec3 position;
        float near = 0.3f, far = 1000;
        int x = 0, y = 0, width = 1, height = 1;
        int cullingMask = -1;
        bool mirrored = false;
        Planes planes{};
    };

    const GpuMesh* gpuMesh(const std::shared_ptr<const eng::Mesh>& mesh);
    GLuint texture(const std::string& path);
    const gl::Program& surfaceProgram(gl::ShaderKind kind, gl::ShadowFilter filter);
    View viewOf(eng::Camera& camera, int width, int height) const;
    void collect(const View& view);
    void collectObject(eng::GameObject& go, const gl::Mat4& parent, const View& view);
    void buildBatches(std::vector<Item>& items, std::vector<Batch>& batches);
    void uploadInstances();
    bool fitShadow(const View& view, const eng::Light& light, float distance);
    void shadowPass();
    void drawBatches(std::size_t from, std::size_t to, const gl::Program& program);
    void drawSky(const View& view, const eng::RenderSettings& settings);
    void bindInstances(std::size_t first);

    std::filesystem::path contentDir_;
    std::map<const eng::Mesh*, GpuMesh> meshes_;
    std::map<std::string, GLuint> textures_;
    std::map<std::pair<int, int>, gl::Program> programs_;
    gl::Program depthProgram_;
    gl::Program skyProgram_;
    GLuint white_ = 0;
    GLuint emptyVao_ = 0;
    GLuint instanceBuffer_ = 0;
    std::size_t instanceCapacity_ = 0;
    GLuint shadowFbo_ = 0, shadowMap_ = 0;
    int shadowSize_ = 2048;
    gl::Mat4 lightViewProj_;
    bool shadowsEnabled_ = true;
    bool invertCulling_ = false;

    // Rebuilt per camera; kept to avoid allocating every frame.
    std::vector<Item> items_;
    std::vector<Item> casters_;
    std::vector<Batch> batches_;
    std::vector<Batch> casterBatches_;
    std::vector<float> instanceData_;
    std::vector<eng::Camera*> cameras_;
    Planes shadowPlanes_{}; // the shadow map's volume, for culling casters
    bool collectCasters_ = false;
    RenderStats stats_;
};

} // namespace frontend
