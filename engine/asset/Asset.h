// Assets referenced from scene files by a path relative to the content directory.
// Only what the game's code needs is kept: the path, for audio clips a length,
// and for meshes (Wavefront OBJ, or a built-in shape by a reserved name) the triangles
// that mesh colliders and the renderer use.
#pragma once

#include "engine/math/Math.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace eng {

struct Asset {
    std::string path; // relative to the content directory, "/"-separated
    virtual ~Asset() = default;
};

struct AudioClip : Asset {
    double lengthSeconds = 0;
};
struct Texture : Asset {};
// Triangles face the side their (b - a) x (c - a) points to. Normals and texture
// coordinates are either empty or one per vertex (the renderer derives smooth normals
// when a mesh brings none).
struct Mesh : Asset {
    std::vector<Vec3> vertices;         // local units
    std::vector<std::uint32_t> indices; // three per triangle, into vertices
    std::vector<Vec3> normals;
    std::vector<Vec2> uvs;
};

using AudioClipRef = std::shared_ptr<const AudioClip>;
using TextureRef = std::shared_ptr<const Texture>;
using MeshRef = std::shared_ptr<const Mesh>;

// The built-in shapes, by their reserved names: "box" (1 unit cube), "plane" (10 x 10 in
// x/z, facing up), "quad" (1 x 1 in x/y, facing -z), "sphere" (diameter 1), "cylinder" and
// "capsule" (height 2, diameter 1, along y). All are centred on the origin. nullptr for
// any other name.
MeshRef builtinMesh(const std::string& name);

// Loads an asset of the content directory (each call reads its file: the run's AssetCache
// keeps what it loaded); nullptr when the file does not exist.
// A mesh path that is a reserved built-in name yields that shape.
// An .obj mesh that is not valid OBJ loads with no triangles and logs an error naming the line.
// The reader is our own: tinyobjloader (Debian's 2.0 rc10) accepts a vertex with missing
// coordinates, reports an out-of-range index only as a warning and a degenerate face without
// its line, so errors naming the file, line and problem would need a second pass anyway.
AudioClipRef loadAudioClip(const std::filesystem::path& contentDir, const std::string& path);
TextureRef loadTexture(const std::filesystem::path& contentDir, const std::string& path);
MeshRef loadMesh(const std::filesystem::path& contentDir, const std::string& path);

} // namespace eng
