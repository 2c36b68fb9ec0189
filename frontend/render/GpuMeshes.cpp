/*
 * Copies engine meshes to the GPU on first use and caches them by address. On a miss, get fills in
 * missing normals and texture coordinates, measures a bounding sphere for culling and records the
 * buffers in one vertex array. The instance attributes are only switched on here;
 * InstanceBuffer::bind points them at data before a draw.
 */
#include "frontend/render/GpuMeshes.h"

#include "engine/asset/Asset.h"

#include <algorithm>
#include <vector>

namespace frontend {

namespace {
void deleteBuffers(GpuMesh& m) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vertices);
    glDeleteBuffers(1, &m.indices);
}
} // namespace

GpuMeshes::~GpuMeshes() {
    for (auto& [key, m] : meshes_) {
        deleteBuffers(m);
    }
}

// The mesh must not be null. Its data is read once, so later changes to a living mesh do not reach
// the GPU.
const GpuMesh* GpuMeshes::get(const std::shared_ptr<const eng::Mesh>& mesh) {
    auto it = meshes_.find(mesh.get());
    if (it != meshes_.end()) {
        if (!it->second.source.expired()) {
            return it->second.indexCount > 0 ? &it->second : nullptr;
        }
        // Another mesh now lives at the address of a freed one.
        deleteBuffers(it->second);
        meshes_.erase(it);
    }
    GpuMesh& g = meshes_[mesh.get()];
    g.source = mesh;
    g.closed = mesh == eng::builtinMesh("box") || mesh == eng::builtinMesh("sphere") ||
               mesh == eng::builtinMesh("cylinder") || mesh == eng::builtinMesh("capsule");
    if (mesh->indices.empty()) {
        return nullptr;
    }
    const auto& v = mesh->vertices;
    std::vector<eng::Vec3> normals = mesh->normals;
    if (normals.size() != v.size()) {
        // Smooth normals: each corner gets the area-weighted facing of its triangles.
        normals.assign(v.size(), eng::Vec3{});
        for (std::size_t i = 0; i + 2 < mesh->indices.size(); i += 3) {
            auto a = mesh->indices[i], b = mesh->indices[i + 1], c = mesh->indices[i + 2];
            // The cross product is twice the triangle's area long, so leaving it unnormalised
            // gives the weighting: right-angled legs of 1 add length 1, legs of 2 add length 4.
            eng::Vec3 n = eng::Vec3::cross(v[b] - v[a], v[c] - v[a]);
            normals[a] += n;
            normals[b] += n;
            normals[c] += n;
        }
        for (auto& n : normals) {
            n = n.normalized();
        }
    }
    std::vector<float> data;
    data.reserve(v.size() * 8);
    eng::Vec3 lo = v.front(), hi = v.front();
    for (std::size_t i = 0; i < v.size(); ++i) {
        // Vertices beyond the uv list are mapped from above: (3, 1, 5) gets (3, 5).
        eng::Vec2 uv = i < mesh->uvs.size() ? mesh->uvs[i] : eng::Vec2{v[i].x, v[i].z};
        data.insert(data.end(),
                    {v[i].x, v[i].y, v[i].z, normals[i].x, normals[i].y, normals[i].z, uv.x, uv.y});
        lo = {std::min(lo.x, v[i].x), std::min(lo.y, v[i].y), std::min(lo.z, v[i].z)};
        hi = {std::max(hi.x, v[i].x), std::max(hi.y, v[i].y), std::max(hi.z, v[i].z)};
    }
    g.centre = (lo + hi) * 0.5f;
    // Half the box's diagonal reaches its corners: a cube from -1 to 1 gets about 1.73.
    g.radius = (hi - lo).length() * 0.5f;
    g.indexCount = static_cast<GLsizei>(mesh->indices.size());

    glGenVertexArrays(1, &g.vao);
    // Bound before the index buffer and attributes, because the vertex array records both;
    // drawBatch then needs to bind only this.
    glBindVertexArray(g.vao);
    glGenBuffers(1, &g.vertices);
    glBindBuffer(GL_ARRAY_BUFFER, g.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                 GL_STATIC_DRAW);
    glGenBuffers(1, &g.indices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(std::uint32_t)),
                 mesh->indices.data(), GL_STATIC_DRAW);
    constexpr GLsizei stride = 8 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(6 * sizeof(float)));
    // Divisor 1 advances these once per copy instead of once per vertex. The model matrix takes
    // four of the five, the colour one.
    for (GLuint a = 3; a <= 7; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    return &g;
}

} // namespace frontend
