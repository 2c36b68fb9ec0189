// Assets referenced from scene files by a path relative to the content directory.
// Only what the game's code needs is kept: the path, and for audio clips a length.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace eng {

struct Asset {
    std::string path; // relative to the content directory, "/"-separated
    virtual ~Asset() = default;
};

struct AudioClip : Asset {
    double lengthSeconds = 0;
};
struct Texture : Asset {};
struct Mesh : Asset {};

using AudioClipRef = std::shared_ptr<const AudioClip>;
using TextureRef = std::shared_ptr<const Texture>;
using MeshRef = std::shared_ptr<const Mesh>;

// Loads (and caches) an asset of the content directory; nullptr when the file does not exist.
AudioClipRef loadAudioClip(const std::filesystem::path& contentDir, const std::string& path);
TextureRef loadTexture(const std::filesystem::path& contentDir, const std::string& path);
MeshRef loadMesh(const std::filesystem::path& contentDir, const std::string& path);

} // namespace eng
