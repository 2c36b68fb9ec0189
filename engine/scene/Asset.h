// Assets referenced from scene files by a path relative to the content directory.
// Only what the game's code needs is kept: the path, for audio clips a length,
// and for meshes (Wavefront OBJ) the triangles that mesh colliders use.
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
struct Mesh : Asset {
    std::vector<Vec3> vertices;         // local units
    std::vector<std::uint32_t> indices; // three per triangle, into vertices
};

using AudioClipRef = std::shared_ptr<const AudioClip>;
using TextureRef = std::shared_ptr<const Texture>;
using MeshRef = std::shared_ptr<const Mesh>;

// Loads (and caches) an asset of the content directory; nullptr when the file does not exist.
// An .obj mesh that is not valid OBJ loads with no triangles and logs an error naming the line.
AudioClipRef loadAudioClip(const std::filesystem::path& contentDir, const std::string& path);
TextureRef loadTexture(const std::filesystem::path& contentDir, const std::string& path);
MeshRef loadMesh(const std::filesystem::path& contentDir, const std::string& path);

} // namespace eng
