/*
 * Draws each camera in two stages: gathering what the view can see, then issuing instanced GL
 * calls for it. renderCamera gets a view from viewOf, lets collect cull the render list and run
 * the will-render callbacks, then batches, uploads and draws shadow map, sky and batches in that
 * order. A callback may render another camera, so renderCamera can be entered again from within
 * collect. Each level then has its own DrawList, while the shadow fit and the instance buffer are
 * shared and settled only after collect returns.
 */
#include "frontend/render/GlRenderer.h"

#include "engine/core/Subsystems.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Render.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTexture.h"

#include <algorithm>
#include <cmath>

namespace frontend {

namespace {

// Shaders other than Unlit and Mirror fall to Standard, so a new material shader renders lit until
// it gets a case here.
gl::ShaderKind kindOf(const eng::Material& material) {
    switch (material.shader) {
    case eng::MaterialShader::Unlit:
        return gl::ShaderKind::Unlit;
    case eng::MaterialShader::Mirror:
        return gl::ShaderKind::Mirror;
    default:
        return gl::ShaderKind::Standard;
    }
}

} // namespace

GlRenderer::GlRenderer(std::filesystem::path contentDir)
    : pictures_(std::move(contentDir), gl::kSurfaceSampling, true, "drawing it white") {
    depthProgram_ = gl::buildDepthProgram();
    skyProgram_ = gl::buildSkyProgram();
    // white_ stands in for an absent main texture and black_ for an absent reflection.
    // renderCamera also compares with white_.id to pick the untextured program.
    white_ = gl::onePixelTexture(255);
    black_ = gl::onePixelTexture(0);
    glGenVertexArrays(1, &emptyVao_);
}

// The members' destructors run after this body, and GpuMeshes deletes GL objects in its own, so
// the context must stay current until the whole renderer is gone.
GlRenderer::~GlRenderer() {
    pictures_.release();
    for (auto& [key, p] : programs_) {
        glDeleteProgram(p.id);
    }
    glDeleteProgram(depthProgram_.id);
    glDeleteProgram(skyProgram_.id);
    gl::deleteTexture(white_);
    gl::deleteTexture(black_);
    glDeleteVertexArrays(1, &emptyVao_);
}

// Builds a program on first use and keeps it under its four choices. The reference stays good as
// others are added, because std::map does not move its nodes; renderCamera relies on that when it
// compares program addresses.
const gl::Program& GlRenderer::surfaceProgram(gl::ShaderKind kind, gl::ShadowFilter filter,
                                              bool textured, bool fog) {
    // Both kinds go without shadows and fog, so the key is reduced before the lookup: Unlit with
    // Soft and fog shares one program with Unlit with None and no fog.
    if (kind == gl::ShaderKind::Unlit || kind == gl::ShaderKind::Mirror) {
        filter = gl::ShadowFilter::None;
        fog = false;
    }
    auto key = std::make_tuple(static_cast<int>(kind), static_cast<int>(filter), textured, fog);
    auto it = programs_.find(key);
    if (it == programs_.end()) {
        it = programs_.emplace(key, gl::buildSurfaceProgram(kind, filter, textured, fog)).first;
    }
    return it->second;
}

// --- targets -----------------------------------------------------------------------------

void GlRenderer::setScreenTarget(GLuint fbo, int width, int height) {
    screenFbo_ = fbo;
    screenWidth_ = std::max(width, 1);
    screenHeight_ = std::max(height, 1);
}

void GlRenderer::releaseRenderTexture(eng::RenderTexture& rt) {
    targets_.release(rt);
}

GLuint GlRenderer::colorTexture(const eng::RenderTexture& rt) const {
    return targets_.colour(rt);
}

// --- cameras -----------------------------------------------------------------------------

View GlRenderer::viewOf(eng::Camera& camera) {
    View v;
    v.position = camera.transform().position();
    v.near = camera.nearClipPlane;
    v.far = camera.farClipPlane;
    int width = screenWidth_, height = screenHeight_;
    v.fbo = screenFbo_;
    if (eng::RenderTexture* rt = camera.targetTexture.get()) {
        v.fbo = targets_.of(*rt).fbo;
        width = std::max(rt->width(), 1);
        height = std::max(rt->height(), 1);
    }
    const eng::Rect& r = camera.rect;
    // The edges are clamped rather than the size, so a rectangle hanging out of the target is cut:
    // x -0.5 with width 1 covers 0 to 0.5.
    float x0 = std::clamp(r.x, 0.0f, 1.0f), y0 = std::clamp(r.y, 0.0f, 1.0f);
    float x1 = std::clamp(r.x + r.width, 0.0f, 1.0f), y1 = std::clamp(r.y + r.height, 0.0f, 1.0f);
    v.x = static_cast<int>(std::lround(x0 * static_cast<float>(width)));
    v.y = static_cast<int>(std::lround(y0 * static_cast<float>(height)));
    // The size is the difference of two rounded edges, so neighbouring viewports meet without gap
    // or overlap: on 101 pixels the left half ends at 51 (50.5 rounded) and the right half runs
    // from 51 to 101, 50 wide. An empty rectangle still gets one pixel.
    v.width = std::max(1, static_cast<int>(std::lround(x1 * static_cast<float>(width))) - v.x);
    v.height = std::max(1, static_cast<int>(std::lround(y1 * static_cast<float>(height))) - v.y);
    v.view = camera.worldToCameraMatrix();
    v.proj = camera.projectionMatrix();
    v.viewProj = v.proj * v.view;
    v.planes = planesOf(v.viewProj);
    return v;
}

void GlRenderer::drawFrame(eng::Subsystems& engine) {
    // stats_ keeps counting until resetStats, so the count before the call, not zero, tells
    // whether a camera was drawn.
    int before = stats_.cameras;
    Renderer::drawFrame(engine);
    if (stats_.cameras == before) {
        gl::bindTarget(screenFbo_, 0, 0, screenWidth_, screenHeight_);
        // glClear obeys the scissor box, which could confine the black to part of the target.
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
}

// --- collecting --------------------------------------------------------------------------

void GlRenderer::collect(DrawList& list, eng::Subsystems& engine, const eng::RenderList& drawables,
                         const View& view, int cullingMask, bool casters) {
    list.clear();
    for (const eng::RenderList::Entry& entry : drawables.entries()) {
        eng::GameObject* go = entry.object.get();
        if (!go || !go->activeInHierarchy()) {
            continue;
        }
        // The range test guards the shift, which is undefined for negative counts and for 32 or
        // more. With mask 5 (binary 101) layer 2 is seen and layer 1 is not: 5 >> 1 is 2, whose
        // low bit is 0.
        bool seen = go->layer() >= 0 && go->layer() < 32 &&
                    ((static_cast<unsigned>(cullingMask) >> go->layer()) & 1u);
        bool candidate = false;
        for (const auto& handle : drawables.renderers(entry)) {
            eng::MeshRenderer* r = handle.get();
            const GpuMesh* mesh = r && r->enabled() && r->mesh ? meshes_.get(r->mesh) : nullptr;
            if (!mesh) {
                continue;
            }
            eng::Vec3 centre = entry.model.multiplyPoint3x4(mesh->centre);
            // The largest axis scale keeps the sphere around an unevenly stretched mesh: radius
            // 0.5 under scale (1, 4, 1) becomes 2.
            float radius = mesh->radius * maxScale(entry.model);
            // One renderer in view is enough, and the flag keeps an object with several from being
            // listed, called back and drawn twice.
            if (seen && !candidate && touches(view.planes, centre, radius)) {
                list.candidates.push_back(&entry);
                candidate = true;
            }
            // Independent of `seen` and of the camera's planes: an object out of view or on a
            // masked layer can still throw a shadow into the picture. shadow_ must already be
            // fitted, and this loop ends before a callback can refit it.
            if (casters && r->castShadows && touches(shadow_.planes, centre, radius) &&
                kindOf(r->drawnMaterial()) != gl::ShaderKind::Unlit) {
                list.casters.push_back(
                    DrawItem{gl::ShaderKind::Standard, 0, mesh, {}, entry.model, {}});
            }
        }
    }
    // The hook may change what is drawn (a mirror renders its reflection into its
    // material's texture) and even switch objects off: read the objects after it.
    for (const eng::RenderList::Entry* c : list.candidates) {
        // Checked just before each call, since an earlier callback in this loop may have removed
        // or disabled the object.
        if (eng::GameObject* go = c->object.get(); go && go->activeInHierarchy()) {
            engine.willRenderObject(*go);
        }
    }
    for (const eng::RenderList::Entry* c : list.candidates) {
        eng::GameObject* go = c->object.get();
        if (!go || !go->activeInHierarchy()) {
            continue;
        }
        // There is no second frustum test: the enabled renderers of a candidate are taken even if
        // only one of them was in view.
        for (const auto& handle : drawables.renderers(*c)) {
            eng::MeshRenderer* r = handle.get();
            const GpuMesh* mesh = r && r->enabled() && r->mesh ? meshes_.get(r->mesh) : nullptr;
            if (!mesh) {
                continue;
            }
            const eng::Material& m = r->drawnMaterial();
            gl::ShaderKind kind = kindOf(m);
            GLuint tex = white_.id;
            if (kind == gl::ShaderKind::Mirror) {
                eng::RenderTexture* rt = m.renderTexture("_ReflectionTex").get();
                const gl::Framebuffer* reflection = rt ? &targets_.of(*rt) : nullptr;
                if (reflection && reflection->fbo == view.fbo) {
                    // The camera drawing the mirror's own reflection leaves the mirror out:
                    // it would sample the picture being drawn (undefined in GL, an error in
                    // WebGL), and its surface lies on that camera's near plane anyway.
                    continue;
                }
                tex = reflection ? reflection->colour : black_.id;
            } else if (m.mainTexture) {
                const gl::Texture* t = pictures_.get(m.mainTexture->path);
                tex = t ? t->id : white_.id;
            }
            // A centre 10 away with radius 2 gives 12, while ground 5 away with radius 100 gives
            // 105, so the ground sorts after the things standing on it.
            float reach =
                eng::Vec3::distance(view.position, c->model.multiplyPoint3x4(mesh->centre)) +
                mesh->radius * maxScale(c->model);
            list.items.push_back(DrawItem{kind,
                                          tex,
                                          mesh,
                                          {m.mainTextureScale.x, m.mainTextureScale.y,
                                           m.mainTextureOffset.x, m.mainTextureOffset.y},
                                          c->model,
                                          m.color,
                                          reach});
        }
    }
}

// --- drawing -----------------------------------------------------------------------------

void GlRenderer::drawBatch(const DrawBatch& b, const gl::Program& program) {
    const DrawItem& it = *b.item;
    // Mirrors use unit 2 and the other kinds unit 0; unit 1 holds the shadow map for all of the
    // camera's batches and must stay untouched here.
    glActiveTexture(it.kind == gl::ShaderKind::Mirror ? GL_TEXTURE2 : GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, it.texture);
    glUniform4f(program.texST, it.texST[0], it.texST[1], it.texST[2], it.texST[3]);
    glBindVertexArray(it.mesh->vao);
    // This changes the vertex array that is bound, so it must follow glBindVertexArray. Moving the
    // attributes to b.first replaces a base-instance argument, which draws in GL 3.3 and ES 3.0
    // lack.
    instances_.bind(b.first);
    glDrawElementsInstanced(GL_TRIANGLES, it.mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(b.count));
    ++stats_.drawCalls;
    stats_.triangles += static_cast<long>(it.mesh->indexCount / 3) * static_cast<long>(b.count);
}

void GlRenderer::drawSky(const View& view, const eng::RenderSettings& s) {
    glUseProgram(skyProgram_.id);
    eng::Mat4 inv = view.viewProj.inverse();
    glUniformMatrix4fv(skyProgram_.invViewProj, 1, GL_FALSE, inv.m.data());
    glUniform3f(skyProgram_.cameraPos, view.position.x, view.position.y, view.position.z);
    glUniform3f(skyProgram_.skyTop, s.skyTopColor.r, s.skyTopColor.g, s.skyTopColor.b);
    glUniform3f(skyProgram_.skyHorizon, s.skyHorizonColor.r, s.skyHorizonColor.g,
                s.skyHorizonColor.b);
    glUniform3f(skyProgram_.skyGround, s.skyGroundColor.r, s.skyGroundColor.g, s.skyGroundColor.b);
    glDepthFunc(GL_LEQUAL);
    // Without depth writes the sky cannot hide the batches drawn after it. Depth mask and function
    // are set back below, but face culling stays off and the caller turns it on again.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, gl::kSkyVertices);
    ++stats_.drawCalls;
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}

void GlRenderer::renderCamera(eng::Camera& camera) {
    eng::Subsystems& engine = camera.gameObject().engine();
    HeldList drawables = holdRenderList(engine);
    // A nested call finds nesting_ one higher and takes the next list, so the outer camera's
    // candidates survive. The lists are held by pointer because growing the vector must not move
    // the one an outer call refers to.
    if (lists_.size() <= nesting_) {
        lists_.push_back(std::make_unique<DrawList>());
    }
    DrawList& list = *lists_[nesting_];
    View view = viewOf(camera);
    const eng::RenderSettings& settings = eng::RenderSettings::current(engine);
    eng::Light* light = eng::Light::main(engine);
    // In a small view (the map, the pond's reflection) a shadow would be a pixel or two:
    // it draws without the shadow pass and the lookups.
    bool small = std::max(view.width, view.height) <= kShadowlessViewSize;
    bool shadows = shadowsEnabled_ && light && light->castsShadows() && !small;
    const gl::Framebuffer* shadowMap = shadows ? &targets_.shadowMap(shadowMapSize(view)) : nullptr;
    // Fitted before collect, which culls casters against shadow_.planes. If the fit fails, the
    // camera goes on without a shadow pass.
    shadows =
        shadows && fitShadow(view, *light, settings.shadowDistance, shadowMap->width, shadow_);
    ++nesting_;
    // A throwing callback must not leave nesting_ raised, or later cameras would start at a deeper
    // list.
    try {
        collect(list, engine, *drawables, view, camera.cullingMask, shadows);
    } catch (...) {
        --nesting_;
        throw;
    }
    --nesting_;
    // A camera drawn by the hooks may have fitted the shadow map to its own view.
    if (shadows) {
        fitShadow(view, *light, settings.shadowDistance, shadowMap->width, shadow_);
    }
    // Batching and upload wait for the callbacks: instances_ is one buffer for all levels, and a
    // nested camera would overwrite data put there earlier.
    list.batch();
    instances_.upload(list);
    ++stats_.cameras;
    stats_.objects += static_cast<int>(list.items.size());
    if (shadows) {
        drawShadowMap(list, *shadowMap, shadow_, depthProgram_, instances_, stats_);
    }

    gl::bindTarget(view.fbo, view.x, view.y, view.width, view.height);
    // The viewport does not limit glClear but the scissor box does, so a camera with a partial
    // rectangle clears only its own part.
    glScissor(view.x, view.y, view.width, view.height);
    glEnable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    // Nothing draws with the stencil: clearing it with the depth lets a software rasteriser
    // fill the packed depth-stencil buffer rather than keep the stencil bits of each pixel.
    constexpr GLbitfield kDepth = GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
    switch (camera.clearFlags) {
    case eng::CameraClearFlags::Skybox:
        // The sky, drawn first, fills every pixel; what is drawn after covers it.
        glClear(kDepth);
        break;
    case eng::CameraClearFlags::SolidColor:
        glClearColor(camera.backgroundColor.r, camera.backgroundColor.g, camera.backgroundColor.b,
                     camera.backgroundColor.a);
        glClear(GL_COLOR_BUFFER_BIT | kDepth);
        break;
    case eng::CameraClearFlags::Depth:
        glClear(kDepth);
        break;
    case eng::CameraClearFlags::Nothing:
        break;
    }

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Front faces look clockwise on screen; a mirrored view asks for the other winding.
    glFrontFace(invertCulling() ? GL_CCW : GL_CW);
    glDisable(GL_BLEND);

    // Without a light the colour is black and the intensity 0, so the upward default only has to
    // be a valid direction.
    eng::Vec3 toLight = light ? -light->direction() : eng::Vec3{0, 1, 0};
    eng::Color lc = light ? light->color : eng::Color{0, 0, 0, 1};
    float intensity = light ? light->intensity : 0;
    // Follows `shadows` rather than the light's setting alone, so small views and failed fits use
    // programs without shadow lookups.
    gl::ShadowFilter filter = !shadows                                    ? gl::ShadowFilter::None
                              : light->shadows == eng::LightShadows::Hard ? gl::ShadowFilter::Hard
                                                                          : gl::ShadowFilter::Soft;
    float fogMode = !settings.fog                                          ? 0
                    : settings.fogMode == eng::FogMode::Exponential        ? 2
                    : settings.fogMode == eng::FogMode::ExponentialSquared ? 3
                                                                           : 1;
    if (camera.clearFlags == eng::CameraClearFlags::Skybox) {
        // The sky first, without reading depth: what is drawn after covers it. (Drawn last
        // at the far plane it read the depth of every pixel to fill the few left.)
        glDisable(GL_DEPTH_TEST);
        drawSky(view, settings);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
    }
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadows ? shadowMap->depth : 0);
    const gl::Program* bound = nullptr;
    for (const DrawBatch& batch : list.batches) {
        gl::ShaderKind kind = batch.item->kind;
        bool textured = kind == gl::ShaderKind::Mirror || batch.item->texture != white_.id;
        const gl::Program& p = surfaceProgram(kind, filter, textured, settings.fog);
        // Uniform values belong to a program, so they are set on each switch: batches using A, A,
        // B, A set them three times. `bound` starts null for every camera because view and light
        // values may differ.
        if (&p != bound) {
            bound = &p;
            glUseProgram(p.id);
            glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, view.viewProj.m.data());
            glUniformMatrix4fv(p.lightViewProj, 1, GL_FALSE, shadow_.lightViewProj.m.data());
            glUniform3f(p.lightDir, toLight.x, toLight.y, toLight.z);
            glUniform3f(p.lightColor, lc.r * intensity, lc.g * intensity, lc.b * intensity);
            glUniform3f(p.cameraPos, view.position.x, view.position.y, view.position.z);
            glUniform4f(p.fog, fogMode, settings.fogDensity, settings.fogStartDistance,
                        settings.fogEndDistance);
            glUniform3f(p.fogColor, settings.fogColor.r, settings.fogColor.g, settings.fogColor.b);
            glUniform3f(p.ambient, settings.ambientLight.r, settings.ambientLight.g,
                        settings.ambientLight.b);
            glUniform1f(p.shadowBias, light ? light->shadowBias : 0);
            glUniform1f(p.shadowStrength, light ? light->shadowStrength : 0);
            float texel = shadows ? 1.0f / static_cast<float>(shadowMap->width) : 0.0f;
            glUniform2f(p.shadowTexel, texel, texel);
        }
        drawBatch(batch, p);
    }
    glBindVertexArray(0);
    // Left on, the box would also cut later clears and draws to this camera's rectangle.
    glDisable(GL_SCISSOR_TEST);
}

} // namespace frontend
