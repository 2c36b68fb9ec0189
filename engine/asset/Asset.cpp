#include "engine/asset/Asset.h"

#include "engine/io/ContentPaths.h"
#include "engine/io/Log.h"

#include <fstream>
#include <map>
#include <sstream>
#include <utility>

namespace eng {

namespace {
// Positions ("v x y z") and faces ("f a b c ...", each corner "v", "v/t", "v//n" or
// "v/t/n", 1-based or negative from the end); polygons are split into fans.
// Other lines (normals, texture coordinates, groups, materials) are skipped.
void parseObj(Mesh& mesh, const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    int lineNo = 0;
    auto fail = [&](const std::string& what) {
        Log::error(file.string() + ":" + std::to_string(lineNo) + ": " + what);
        mesh.vertices.clear();
        mesh.indices.clear();
    };
    while (std::getline(in, line)) {
        ++lineNo;
        std::istringstream ls(line);
        std::string tag;
        if (!(ls >> tag) || tag[0] == '#') {
            continue;
        }
        if (tag == "v") {
            Vec3 v;
            if (!(ls >> v.x >> v.y >> v.z)) {
                return fail("expected a vertex \"v x y z\"");
            }
            mesh.vertices.push_back(v);
        } else if (tag == "f") {
            std::vector<std::uint32_t> corners;
            std::string corner;
            while (ls >> corner) {
                long index = 0;
                try {
                    index = std::stol(corner.substr(0, corner.find('/')));
                } catch (const std::exception&) {
                    return fail("expected a vertex index, got \"" + corner + "\"");
                }
                long count = static_cast<long>(mesh.vertices.size());
                long resolved = index < 0 ? count + index : index - 1;
                if (index == 0 || resolved < 0 || resolved >= count) {
                    return fail("vertex index " + std::to_string(index) + " out of range (" +
                                std::to_string(count) + " vertices so far)");
                }
                corners.push_back(static_cast<std::uint32_t>(resolved));
            }
            if (corners.size() < 3) {
                return fail("a face needs at least three corners");
            }
            for (std::size_t i = 1; i + 1 < corners.size(); ++i) {
                mesh.indices.insert(mesh.indices.end(), {corners[0], corners[i], corners[i + 1]});
            }
        }
    }
}

// Enough of a WAV file for its format and data chunk headers.
constexpr std::size_t kWavHeaderBytes = 4096;

template <class T>
std::shared_ptr<const T> loadAsset(const std::filesystem::path& contentDir,
                                   const std::string& path) {
    std::error_code ec;
    if (!contentPathProblem(path).empty() ||
        !std::filesystem::is_regular_file(contentDir / path, ec)) {
        return nullptr;
    }
    auto asset = std::make_shared<T>();
    asset->path = path;
    if constexpr (std::is_same_v<T, AudioClip>) {
        // RIFF/WAVE: byte rate at offset 28, and the data size after the "data" tag, which
        // stands in the header's first few chunks (the samples, megabytes of music, are
        // not read).
        std::ifstream in(contentDir / path, std::ios::binary);
        std::string bytes(kWavHeaderBytes, '\0');
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        bytes.resize(static_cast<std::size_t>(in.gcount()));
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
        if (bytes.compare(0, 4, "RIFF") == 0 && data != std::string::npos && byteRate > 0) {
            asset->lengthSeconds = static_cast<double>(u32(data + 4)) / byteRate;
        }
    }
    if constexpr (std::is_same_v<T, Mesh>) {
        // Other model formats stay path-only: only renderers refer to them.
        if (std::filesystem::path(path).extension() == ".obj") {
            parseObj(*asset, contentDir / path);
        }
    }
    return asset;
}
} // namespace

AudioClipRef loadAudioClip(const std::filesystem::path& contentDir, const std::string& path) {
    return loadAsset<AudioClip>(contentDir, path);
}
TextureRef loadTexture(const std::filesystem::path& contentDir, const std::string& path) {
    return loadAsset<Texture>(contentDir, path);
}
MeshRef loadMesh(const std::filesystem::path& contentDir, const std::string& path) {
    if (MeshRef shape = builtinMesh(path)) {
        return shape;
    }
    return loadAsset<Mesh>(contentDir, path);
}

} // namespace eng
