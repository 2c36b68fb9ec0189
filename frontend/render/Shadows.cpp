/*
 * Makes a directional light's shadow map in three steps: choose a size for the view, fit an
 * orthographic light projection around the visible part, then draw the casters' depth. The size
 * given to the fit must be that of the map drawn into, since the snapping counts in its texels.
 * The draw pass expects caster batches and instance data that are already prepared.
 */
#include "frontend/render/Shadows.h"

#include "engine/core/GameObject.h"
#include "engine/render/Light.h"

#include <algorithm>
#include <cmath>

namespace frontend {

// Doubles until the map has two texels per pixel of the longer side or reaches the maximum: 800 x
// 600 asks for 1600 and gets 2048, 256 x 256 gets 512.
int shadowMapSize(const View& view) {
    int size = kMinShadowSize;
    while (size < kMaxShadowSize && size < 2 * std::max(view.width, view.height)) {
        size *= 2;
    }
    return size;
}

bool fitShadow(const View& view, const eng::Light& light, float distance, int size,
               ShadowFit& fit) {
    eng::Mat4 invProj = view.proj.inverse();
    eng::Mat4 toWorld = view.view.inverse();
    std::array<eng::Vec3, 8> corners;
    float reach = std::min(distance, view.far);
    for (int i = 0; i < 8; ++i) {
        eng::Vec3 ndc{i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, -1.0f};
        eng::Vec3 p = invProj.multiplyPoint(ndc);
        if (p.z <= 0) {
            return false;
        }
        // Bit 2 of the index picks the far or near end. Scaling slides the point along its ray
        // from the eye: (0.5, 0.3, 1) at depth 20 becomes (10, 6, 20).
        float depth = i & 4 ? reach : view.near;
        corners[static_cast<std::size_t>(i)] = toWorld.multiplyPoint(p * (depth / p.z));
    }
    eng::Vec3 centre;
    for (auto& c : corners) {
        centre += c;
    }
    centre = centre / 8;
    float radius = 0;
    for (auto& c : corners) {
        radius = std::max(radius, eng::Vec3::distance(c, centre));
    }
    // A radius of 0 would make the texel size 0 and the snapping below divide by it.
    if (!(radius > 0)) {
        return false;
    }
    eng::Mat4 lightView = eng::Mat4::rotation(light.gameObject().transform().rotation().inverse());
    eng::Vec3 lc = lightView.multiplyPoint3x4(centre);
    float texel = 2 * radius / static_cast<float>(size);
    // With radius 64 and size 1024 a texel is 0.125, so 3.3 snaps to 3.25.
    lc.x = std::floor(lc.x / texel) * texel;
    lc.y = std::floor(lc.y / texel) * texel;
    // Casters up to a few hundred units toward the light still throw their shadow in.
    constexpr float kCasterReach = 300;
    fit.lightViewProj =
        eng::Mat4::orthographic(radius, 1, lc.z - radius - kCasterReach, lc.z + radius) *
        eng::Mat4::translation({-lc.x, -lc.y, 0}) * lightView;
    fit.planes = planesOf(fit.lightViewProj);
    return true;
}

void drawShadowMap(const DrawList& list, const gl::Framebuffer& map, const ShadowFit& fit,
                   const gl::Program& depth, const InstanceBuffer& instances, RenderStats& stats) {
    gl::bindTarget(map.fbo, 0, 0, map.width, map.height);
    // glClear obeys the scissor and the depth mask, so both are set first to clear the whole map,
    // border included.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    // The edge texels keep the far plane (see the banner).
    glEnable(GL_SCISSOR_TEST);
    glScissor(1, 1, map.width - 2, map.height - 2);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Clockwise faces count as front and are culled, which only takes effect for closed meshes.
    glFrontFace(GL_CW);
    glCullFace(GL_FRONT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    glUseProgram(depth.id);
    glUniformMatrix4fv(depth.lightViewProj, 1, GL_FALSE, fit.lightViewProj.m.data());
    for (const DrawBatch& b : list.casterBatches) {
        if (b.item->mesh->closed) {
            glEnable(GL_CULL_FACE);
        } else {
            glDisable(GL_CULL_FACE);
        }
        glBindVertexArray(b.item->mesh->vao);
        instances.bind(b.first);
        glDrawElementsInstanced(GL_TRIANGLES, b.item->mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(b.count));
        ++stats.drawCalls;
    }
    // Culling, winding, depth function and program stay as set here, so the next pass must choose
    // its own.
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_SCISSOR_TEST);
}

} // namespace frontend
