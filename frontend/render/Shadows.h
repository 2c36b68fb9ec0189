// The directional light's shadow map: fitted around the part of a camera's view within
// the shadow distance (a sphere, so that its size does not change as the camera turns and
// shadow edges keep still; snapped to whole texels), drawn from the casters' depth. Solids
// cast from their back faces (half the work, and lit faces never shadow themselves); thin
// shapes (planes, quads, meshes from files) from both sides. The map's outermost texels
// stay at the far plane, so that what lies beyond the map is lit.
#pragma once

#include "frontend/gl/Framebuffer.h"
#include "frontend/render/DrawList.h"

namespace eng {
class Light;
}

namespace frontend {

struct ShadowFit {
    eng::Mat4 lightViewProj = eng::Mat4::identity();
    Planes planes{}; // the casters' volume
};

inline constexpr int kMinShadowSize = 256, kMaxShadowSize = 2048;
// About two shadow texels per target pixel: a render texture (the menu's mirror) gets a
// smaller map, which is most of what its shadow pass costs.
int shadowMapSize(const View& view);
// False when the view has no room for shadows (a projection that does not look ahead).
bool fitShadow(const View& view, const eng::Light& light, float distance, int size, ShadowFit& fit);
// Draws the list's caster batches into the map with the depth program.
void drawShadowMap(const DrawList& list, const gl::Framebuffer& map, const ShadowFit& fit,
                   const gl::Program& depth, const InstanceBuffer& instances, RenderStats& stats);

} // namespace frontend
