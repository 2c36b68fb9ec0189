/*
 * Chooses where a screenshot goes, gives it a name that is not yet taken, and writes the pixels as
 * a PNG. The folder comes from the environment, then from the user-dirs file, then from the data
 * folder. The environment is passed in as a function, so the choice can be made without the
 * process's real variables. Choosing a folder or a name creates nothing on disk; savePng() makes
 * the missing folders when it writes.
 */
#include "frontend/window/ScreenshotFolder.h"

#include "engine/io/DataFiles.h"
#include "frontend/window/Window.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stb_image_write.h>
#include <string>

namespace frontend {

namespace {

// Treats an empty variable like an unset one, so callers may look at the first character of a
// result without checking.
std::optional<std::string> value(const EnvLookup& env, const char* name) {
    const char* v = env(name);
    if (v && *v) {
        return std::string(v);
    }
    return std::nullopt;
}

// XDG_PICTURES_DIR in user-dirs.dirs: a line XDG_PICTURES_DIR="$HOME/Pictures" or
// XDG_PICTURES_DIR="/absolute/folder", as xdg-user-dirs writes it.
std::optional<std::filesystem::path> fromUserDirs(const std::filesystem::path& file,
                                                  const std::filesystem::path& home) {
    // A file that cannot be opened yields no lines, and so no folder. When several lines match,
    // the last usable one wins, as the loop does not stop at the first.
    std::ifstream in(file);
    std::optional<std::filesystem::path> found;
    for (std::string line; std::getline(in, line);) {
        const std::string key = "XDG_PICTURES_DIR=\"";
        // The length test turns away a line that ends right after the opening quote, which would
        // otherwise pass for the closing one too.
        if (line.rfind(key, 0) != 0 || line.size() < key.size() + 1 || line.back() != '"') {
            continue;
        }
        std::string v = line.substr(key.size(), line.size() - key.size() - 1);
        // Accepts "$HOME" alone or before a slash, but not a longer name such as "$HOMES/x".
        if (v.rfind("$HOME", 0) == 0 && (v.size() == 5 || v[5] == '/')) {
            // The slash after $HOME is dropped as well: "$HOME/Pictures" leaves "Pictures", which
            // joins onto home, while "/Pictures" is absolute and would replace it.
            found = home / std::filesystem::path(v.substr(v.size() > 5 ? 6 : 5));
        } else if (!v.empty() && v.front() == '/') {
            found = std::filesystem::path(v);
        }
    }
    return found;
}

// A path without a trailing separator, so that "/home/u/" and "/home/u" compare equal.
std::filesystem::path tidy(const std::filesystem::path& p) {
    // Works on the text alone, without asking the disk. Normalising keeps a trailing slash, which
    // shows as a missing file name, and parent_path() then removes it; the root "/" is returned as
    // it is.
    const std::filesystem::path n = p.lexically_normal();
    return n.has_filename() || n == n.root_path() ? n : n.parent_path();
}

} // namespace

std::filesystem::path screenshotFolder(const std::filesystem::path& dataDir, const EnvLookup& env) {
    const std::optional<std::string> home = value(env, "HOME");
    std::optional<std::filesystem::path> pictures;
    // A relative path here is passed over in favour of the user-dirs file, and a relative
    // XDG_CONFIG_HOME likewise in favour of ~/.config.
    if (auto v = value(env, "XDG_PICTURES_DIR"); v && v->front() == '/') {
        pictures = std::filesystem::path(*v);
    } else if (home) {
        const auto config = value(env, "XDG_CONFIG_HOME");
        const std::filesystem::path dirs =
            (config && config->front() == '/' ? std::filesystem::path(*config)
                                              : std::filesystem::path(*home) / ".config") /
            "user-dirs.dirs";
        pictures = fromUserDirs(dirs, *home);
    }
    // user-dirs points a folder it switched off at the home folder itself.
    if (pictures && !(home && tidy(*pictures) == tidy(*home))) {
        return tidy(*pictures) / "Hauler";
    }
    return dataDir / "screenshots";
}

std::filesystem::path screenshotFolder(const std::filesystem::path& dataDir) {
    return screenshotFolder(dataDir, [](const char* name) { return std::getenv(name); });
}

std::filesystem::path screenshotFile(const std::filesystem::path& folder,
                                     const eng::LocalDateTime& when) {
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "hauler-%04d-%02d-%02d_%02d-%02d-%02d", when.year,
                  when.month, when.day, when.hour, when.minute, when.second);
    std::filesystem::path file = folder / (std::string(stamp) + ".png");
    std::error_code ec;
    // If the folder cannot be examined, exists() returns false with ec set, so the loop ends and
    // the write reports the trouble. The name is free only at this moment, as no file is made
    // here.
    for (int n = 2; std::filesystem::exists(file, ec); ++n) {
        file = folder / (std::string(stamp) + "-" + std::to_string(n) + ".png");
    }
    return file;
}

// Encodes the whole picture in memory before touching the path, so a failed encoding leaves an
// existing file alone. rgbaFromBottom must hold width * height * 4 bytes.
bool savePng(const std::string& path, int width, int height,
             const std::vector<unsigned char>& rgbaFromBottom, std::string& whyNot) {
    std::string png;
    auto append = [](void* to, void* data, int size) {
        static_cast<std::string*>(to)->append(static_cast<const char*>(data),
                                              static_cast<std::size_t>(size));
    };
    stbi_flip_vertically_on_write(1); // GL rows start at the bottom
    if (!stbi_write_png_to_func(append, &png, width, height, 4, rgbaFromBottom.data(), width * 4)) {
        whyNot = "the picture cannot be encoded";
        return false;
    }
    std::error_code ec;
    auto parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) {
        // The error is not looked at here: without the folder the write below fails and gives the
        // reason.
        std::filesystem::create_directories(parent, ec);
    }
    if (!eng::replaceRegularFile(path, png, whyNot)) {
        whyNot = "the path " + whyNot;
        return false;
    }
    return true;
}

} // namespace frontend
