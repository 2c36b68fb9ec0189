// The assets of one run's content directory, each loaded once: the first load of a path reads
// its file, later ones (scene loads, prefabs, scripts) get the same asset for the run's life.
// The engine owns one (Subsystems::assets()); scene files reach it through their LoadContext.
#pragma once

#include "engine/asset/Asset.h"

#include <filesystem>
#include <map>
#include <string>

namespace eng {

class AssetCache {
public:
    explicit AssetCache(std::filesystem::path contentDir) : dir_(std::move(contentDir)) {}
    AssetCache(const AssetCache&) = delete;
    AssetCache& operator=(const AssetCache&) = delete;

    const std::filesystem::path& dir() const { return dir_; }
    // nullptr when the file does not exist; a mesh path that is a built-in shape's reserved
    // name yields that shape.
    AudioClipRef audioClip(const std::string& path);
    TextureRef texture(const std::string& path);
    MeshRef mesh(const std::string& path);

private:
    std::filesystem::path dir_;
    std::map<std::string, AudioClipRef, std::less<>> clips_;
    std::map<std::string, TextureRef, std::less<>> textures_;
    std::map<std::string, MeshRef, std::less<>> meshes_;
};

} // namespace eng
