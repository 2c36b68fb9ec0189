// The meshes the GPU holds: each engine mesh uploaded once (positions, normals and texture
// coordinates interleaved, 32-bit indices) into a vertex array whose attributes 3 to 7 are
// the per-instance model matrix and colour (bound per draw, see DrawList.h). Meshes without
// normals get smooth ones; each keeps its bounding sphere for culling.
#pragma once

#include "engine/math/Math.h"
#include "frontend/gl/Gl.h"

#include <map>
#include <memory>

namespace eng {
struct Mesh;
}

namespace frontend {

struct GpuMesh {
    std::weak_ptr<const eng::Mesh> source;
    GLuint vao = 0, vertices = 0, indices = 0;
    GLsizei indexCount = 0;
    bool closed = false; // a built-in solid: its back faces alone cast its shadow
    eng::Vec3 centre;    // bounding sphere in mesh units
    float radius = 0;
};

class GpuMeshes {
public:
    GpuMeshes() = default;
    ~GpuMeshes(); // the GL context must be current
    GpuMeshes(const GpuMeshes&) = delete;
    GpuMeshes& operator=(const GpuMeshes&) = delete;

    // The GPU's copy of the mesh, uploaded on first use; nullptr for a mesh without triangles.
    const GpuMesh* get(const std::shared_ptr<const eng::Mesh>& mesh);

private:
    std::map<const eng::Mesh*, GpuMesh> meshes_;
};

} // namespace frontend
