// The forward renderer of the window frontend (OpenGL 3.3 core or OpenGL ES 3.0, through
// frontend/gl), installed as the engine's renderer while the window is open.
//
// Supports: the built-in shapes and OBJ meshes, materials (colour, main texture with offset
// and scale; the shaders "standard" and "road" lit, "unlit", and "mirror" with its
// "_ReflectionTex" render texture projected in screen space), one directional light with a
// shadow map fitted to the camera's view and sized to its target, ambient light, fog, the
// sky gradient; cameras with their clear flags and background colour, viewport rectangle,
// depth order, culling mask, custom matrices and render-texture targets; the will-render
// hook for each object a camera draws; inverted culling for mirrored views. Copies of one
// mesh with the same shader and textures are drawn in one instanced call after frustum
// culling; batches are drawn near to far (large ground pieces last), and renderers that
// do not cast shadows stay out of the shadow pass. Views of at most 256 x 256 pixels
// draw without shadows. A "skybox" camera clears depth only and draws the sky first
// without reading depth; what it draws after covers it. The camera drawing a mirror's own
// reflection leaves that mirror out (no texture is sampled while drawn into).
// Does not support: point and spot lights, transparency sorting, sky-box cube maps (the sky
// is the gradient of RenderSettings), several materials per mesh (the first one draws the
// whole mesh), the per-pixel light count (there is only one light).
// Split by what the parts hold: GpuMeshes (meshes on the GPU), RenderTargets (render
// textures' and shadow maps' framebuffers), DrawList (a camera's culled items and batches,
// the instance buffer), Shadows (fitting and drawing the shadow map), Shaders (programs);
// this class holds the caches and programs and draws each camera from the frame's render
// list (engine/render/RenderList.h, the rule the headless renderer follows too).
#pragma once

#include "engine/render/Renderer.h"
#include "frontend/gl/Texture.h"
#include "frontend/render/DrawList.h"
#include "frontend/render/GpuMeshes.h"
#include "frontend/render/RenderTargets.h"
#include "frontend/render/Shaders.h"
#include "frontend/render/Shadows.h"

#include <filesystem>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

namespace eng {
class RenderSettings;
class Subsystems;
} // namespace eng

namespace frontend {

class GlRenderer : public eng::Renderer {
public:
    explicit GlRenderer(std::filesystem::path contentDir);
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Where cameras without a target texture draw: a framebuffer of width x height pixels.
    void setScreenTarget(GLuint fbo, int width, int height);

    void renderCamera(eng::Camera& camera) override;
    // Every camera in depth order; without one the screen target is cleared to black.
    void drawFrame(eng::Subsystems& engine) override;
    void releaseRenderTexture(eng::RenderTexture& texture) override;
    // The GL colour texture a camera draws into for that render texture; 0 until one has
    // (the UI shows render textures through this, e.g. the minimap).
    GLuint colorTexture(const eng::RenderTexture& texture) const;

    void resetStats() { stats_ = {}; }
    const RenderStats& stats() const { return stats_; }
    // Off: no shadow pass, whatever the light says.
    void setShadowsEnabled(bool on) { shadowsEnabled_ = on; }

private:
    const gl::Program& surfaceProgram(gl::ShaderKind kind, gl::ShadowFilter filter, bool textured,
                                      bool fog);
    View viewOf(eng::Camera& camera);
    // Culls the frame's list for the view (and the shadow's volume when `casters`), calls
    // the will-render callbacks of what is in view, then makes the items of what is left.
    void collect(DrawList& list, eng::Subsystems& engine, const eng::RenderList& drawables,
                 const View& view, int cullingMask, bool casters);
    void drawBatch(const DrawBatch& batch, const gl::Program& program);
    void drawSky(const View& view, const eng::RenderSettings& settings);

    gl::ImageTextures pictures_;
    GpuMeshes meshes_;
    RenderTargets targets_;
    InstanceBuffer instances_;
    std::map<std::tuple<int, int, bool, bool>, gl::Program> programs_;
    gl::Program depthProgram_;
    gl::Program skyProgram_;
    gl::Texture white_;
    gl::Texture black_;
    GLuint emptyVao_ = 0;
    static constexpr int kShadowlessViewSize = 256; // views up to this many pixels each way
    ShadowFit shadow_;
    bool shadowsEnabled_ = true;
    GLuint screenFbo_ = 0;
    int screenWidth_ = 1, screenHeight_ = 1;

    std::vector<std::unique_ptr<DrawList>> lists_; // by nesting level, kept between frames
    std::size_t nesting_ = 0;
    RenderStats stats_;
};

} // namespace frontend
