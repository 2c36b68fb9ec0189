/*
 * Each method searches the map of its own asset type by path and calls the matching loader only on
 * a miss.
 */
#include "engine/asset/AssetCache.h"

namespace eng {

namespace {
template <class Ref, class Load>
Ref cached(std::map<std::string, Ref, std::less<>>& cache, const std::string& path, Load load) {
    if (auto it = cache.find(path); it != cache.end()) {
        return it->second;
    }
    Ref asset = load();
    // A failed load is not stored, so the next request for that path tries the loader again.
    if (asset) {
        cache.emplace(path, asset);
    }
    return asset;
}
} // namespace

AudioClipRef AssetCache::audioClip(const std::string& path) {
    return cached(clips_, path, [&] { return loadAudioClip(dir_, path); });
}

TextureRef AssetCache::texture(const std::string& path) {
    return cached(textures_, path, [&] { return loadTexture(dir_, path); });
}

MeshRef AssetCache::mesh(const std::string& path) {
    return cached(meshes_, path, [&] { return loadMesh(dir_, path); });
}

} // namespace eng
