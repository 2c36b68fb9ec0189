// What one camera's draw holds: the view it is culled against, the objects that passed
// (candidates for the will-render callbacks), the items drawn and the shadow casters, both
// grouped into instanced batches, and the GPU buffer of per-instance data they read.
// Batches: copies of one mesh with the same shader, texture and texture scale/offset; drawn
// near to far, each by the far side of its nearest copy's bounding sphere, copies within a
// batch near to far. Casters group by mesh alone.
#pragma once

#include "engine/math/Mat4.h"
#include "engine/render/RenderList.h"
#include "frontend/gl/Gl.h"
#include "frontend/render/GpuMeshes.h"
#include "frontend/render/Shaders.h"

#include <array>
#include <vector>

namespace frontend {

// What the cameras drew since the last reset; the stats overlay shows a frame's worth.
struct RenderStats {
    int drawCalls = 0;
    long triangles = 0;
    int objects = 0; // renderers drawn by the cameras (after culling)
    int cameras = 0;
};

// Six planes (a, b, c, d; inside where a x + b y + c z + d >= 0) of a clip volume.
using Planes = std::array<std::array<float, 4>, 6>;
Planes planesOf(const eng::Mat4& viewProj);
// Whether a sphere reaches inside the planes.
bool touches(const Planes& planes, eng::Vec3 centre, float radius);
// The largest scale of a model matrix's axes (what a bounding sphere's radius grows by).
float maxScale(const eng::Mat4& m);

struct View {
    eng::Mat4 view, proj, viewProj;
    eng::Vec3 position;
    float near = 0.3f, far = 1000;
    GLuint fbo = 0;
    int x = 0, y = 0, width = 1, height = 1;
    Planes planes{};
};

struct DrawItem {
    gl::ShaderKind kind;
    GLuint texture; // the main texture, or the reflection for the mirror shader
    const GpuMesh* mesh;
    std::array<float, 4> texST;
    eng::Mat4 model;
    eng::Color color;
    float reach = 0; // far side of the bounding sphere from the viewing camera
};

struct DrawBatch {
    std::size_t first = 0, count = 0; // instances in the list's instance data
    const DrawItem* item = nullptr;   // the shared state (kind, texture, mesh)
};

struct DrawList {
    std::vector<const eng::RenderList::Entry*> candidates; // in view, before their callbacks
    std::vector<DrawItem> items, casters;
    std::vector<DrawBatch> batches, casterBatches;

    void clear();
    // Sorts the items and casters and groups them into batches; instances of the items
    // come first, then the casters'.
    void batch();
};

// The per-instance data (model matrix, colour) of a draw list, in one stream buffer.
class InstanceBuffer {
public:
    InstanceBuffer();
    ~InstanceBuffer();
    InstanceBuffer(const InstanceBuffer&) = delete;
    InstanceBuffer& operator=(const InstanceBuffer&) = delete;

    void upload(const DrawList& list);
    // Points the bound vertex array's instance attributes (3 to 7) at instance `first`.
    void bind(std::size_t first) const;

private:
    GLuint buffer_ = 0;
    std::size_t capacity_ = 0;
    std::vector<float> data_;
};

} // namespace frontend
