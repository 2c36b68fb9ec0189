/*
 * Turns a content path into a shared, read-only asset, loading it at most once per asset type. The
 * three public loaders differ only in the type they pass to one template, which looks in its
 * cache, checks that the file exists and stores a new entry. Only audio clips have their file
 * read, to work out a length.
 */
#include "engine/Asset.h"

#include <fstream>
#include <map>
#include <utility>

namespace eng {

namespace {
template <class T>
std::shared_ptr<const T> loadCached(const std::filesystem::path& contentDir,
                                    const std::string& path) {
    // Each T gets its own map, so one path can be cached as both a texture and a mesh. The map
    // owns its assets until the program ends.
    static std::map<std::pair<std::string, std::string>, std::shared_ptr<const T>> cache;
    auto key = std::make_pair(contentDir.string(), path);
    if (auto it = cache.find(key); it != cache.end()) {
        return it->second;
    }
    std::error_code ec;
    // The error code keeps a failed lookup from throwing. A missing file is not cached, so a later
    // call checks the disk again.
    if (!std::filesystem::is_regular_file(contentDir / path, ec)) {
        return nullptr;
    }
    auto asset = std::make_shared<T>();
    asset->path = path;
    if constexpr (std::is_same_v<T, AudioClip>) {
        // RIFF/WAVE: byte rate at offset 28, and the data size after the "data" tag.
        std::ifstream in(contentDir / path, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Reads four bytes, lowest first, and gives 0 if they would run past the end. The unsigned
        // char casts stop bytes above 127 from sign-extending.
        auto u32 = [&](std::size_t at) {
            return at + 4 <= bytes.size()
                       ? static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) |
                             static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1]))
                                 << 8 |
                             static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2]))
                                 << 16 |
                             static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3]))
                                 << 24
                       : 0u;
        };
        std::size_t data = bytes.find("data");
        std::uint32_t byteRate = u32(28);
        // 352800 data bytes at 176400 bytes per second give 2 s. If a check fails, the length
        // stays 0 and the clip is still returned.
        if (bytes.compare(0, 4, "RIFF") == 0 && data != std::string::npos && byteRate > 0) {
            asset->lengthSeconds = static_cast<double>(u32(data + 4)) / byteRate;
        }
    }
    cache.emplace(key, asset);
    return asset;
}
} // namespace

AudioClipRef loadAudioClip(const std::filesystem::path& contentDir, const std::string& path) {
    return loadCached<AudioClip>(contentDir, path);
}
TextureRef loadTexture(const std::filesystem::path& contentDir, const std::string& path) {
    return loadCached<Texture>(contentDir, path);
}
MeshRef loadMesh(const std::filesystem::path& contentDir, const std::string& path) {
    return loadCached<Mesh>(contentDir, path);
}

} // namespace eng
