// The built-in shapes that scene files name instead of a mesh file: their size, and every
// triangle facing outward (the side its (b - a) x (c - a) points to), which the renderer's
// back-face culling and the mesh colliders rely on.
#include "engine/asset/Asset.h"

#include <gtest/gtest.h>

namespace {

struct Shape {
    const char* name;
    eng::Vec3 lo, hi;  // bounds
    eng::Vec3 outward; // for flat shapes, the side they face; zero: away from the centre
};

const Shape kShapes[] = {
    {"box", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, {}},
    {"sphere", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, {}},
    {"cylinder", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, {}},
    {"capsule", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, {}},
    {"plane", {-5, 0, -5}, {5, 0, 5}, {0, 1, 0}},
    {"quad", {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {0, 0, -1}},
};

TEST(BuiltinMesh, ShapesHaveTheirSizeAndFaceOutward) {
    for (const Shape& s : kShapes) {
        SCOPED_TRACE(s.name);
        eng::MeshRef mesh = eng::builtinMesh(s.name);
        ASSERT_TRUE(mesh);
        EXPECT_EQ(mesh->path, s.name);
        ASSERT_FALSE(mesh->indices.empty());
        EXPECT_EQ(mesh->indices.size() % 3, 0u);
        EXPECT_EQ(mesh->normals.size(), mesh->vertices.size());
        EXPECT_EQ(mesh->uvs.size(), mesh->vertices.size());
        eng::Vec3 lo = mesh->vertices.front(), hi = lo;
        for (eng::Vec3 v : mesh->vertices) {
            lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
            hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
        }
        EXPECT_NEAR(eng::Vec3::distance(lo, s.lo), 0, 1e-4f);
        EXPECT_NEAR(eng::Vec3::distance(hi, s.hi), 0, 1e-4f);
        int inward = 0, degenerate = 0;
        for (std::size_t i = 0; i < mesh->indices.size(); i += 3) {
            eng::Vec3 a = mesh->vertices[mesh->indices[i]];
            eng::Vec3 b = mesh->vertices[mesh->indices[i + 1]];
            eng::Vec3 c = mesh->vertices[mesh->indices[i + 2]];
            eng::Vec3 facing = eng::Vec3::cross(b - a, c - a);
            if (facing.length() < 1e-9f) {
                ++degenerate;
                continue;
            }
            eng::Vec3 out = s.outward == eng::Vec3{} ? (a + b + c) / 3 : s.outward;
            if (eng::Vec3::dot(facing, out) <= 0) {
                ++inward;
            }
        }
        EXPECT_EQ(inward, 0);
        EXPECT_EQ(degenerate, 0);
    }
}

TEST(BuiltinMesh, ReservedNamesLoadAsShapesAndOtherMissingFilesDoNot) {
    std::filesystem::path nowhere = "/nonexistent-content";
    EXPECT_EQ(eng::loadMesh(nowhere, "box"), eng::builtinMesh("box"));
    EXPECT_EQ(eng::builtinMesh("cube"), nullptr);
    EXPECT_EQ(eng::loadMesh(nowhere, "meshes/cube.obj"), nullptr);
}

} // namespace
