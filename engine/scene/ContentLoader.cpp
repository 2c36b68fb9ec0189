// The build list, scene loads at the start of a frame, and content checks.
#include "engine/scene/ContentLoader.h"

#include "engine/asset/AssetCache.h"
#include "engine/core/ObjectStore.h"
#include "engine/io/ContentPaths.h"
#include "engine/io/Log.h"
#include "engine/scene/SceneFile.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace eng {

// Turns JSON content into engine objects. The build list is read and checked first, and its order
// gives each scene its index. A requested scene name waits in pending_ until applyPendingLoad()
// finds it in that list, builds it completely and only then swaps it in. A failed load leaves its
// text in loadError_ until takeLoadError() collects it. The reader uses the asset cache's
// directory, so documents and assets come from one place; the cache and object store are held by
// reference and must outlive the loader.
ContentLoader::ContentLoader(AssetCache& assets, ObjectStore& objects)
    : assets_(assets), reader_(assets.dir()), objects_(objects) {}

// Entries are collected in a local list and moved into buildList_ at the very end, so a throw at
// any check leaves the previous list in place.
void ContentLoader::loadBuildList() {
    const std::string file = (reader_.dir() / "build.json").string();
    const JsonDocument doc = reader_.document("build.json", false);
    // Must be checked before toJson(): a JSON object there holds one value per key, so the
    // repetition would no longer show.
    if (std::optional<std::string> repeated = doc.repeatedKey()) {
        throw ContentError(file + ": malformed JSON: " + *repeated);
    }
    const nlohmann::json j = doc.root().toJson();
    if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array()) {
        throw ContentError(file + ": at /scenes: expected an array of scene names");
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() != "scenes") {
            throw ContentError(file + ": at /" + it.key() +
                               ": expected only the key \"scenes\" at the top (unknown key \"" +
                               it.key() + "\")");
        }
    }
    std::vector<std::string> scenes;
    for (std::size_t i = 0; i < j["scenes"].size(); ++i) {
        const auto& s = j["scenes"][i];
        const std::string at = file + ": at /scenes/" + std::to_string(i);
        if (!s.is_string()) {
            throw ContentError(at + ": expected a scene name (string)");
        }
        // Each name later becomes part of a file path under scenes/, so unsuitable ones are
        // refused here, with the position of the entry.
        if (const std::string bad = contentPathProblem(s.get<std::string>()); !bad.empty()) {
            throw ContentError(at + ": expected a scene name inside content/scenes (" + bad + ")");
        }
        scenes.push_back(s.get<std::string>());
    }
    buildList_ = std::move(scenes);
}

// Begins with a semicolon because it is appended to another message. Index 2 yields "(at
// /scenes/2)"; an index outside the list makes at() throw.
std::string ContentLoader::missingSceneNote(std::size_t index) const {
    return "; the scene \"" + buildList_.at(index) + "\" of " +
           (reader_.dir() / "build.json").string() + " (at /scenes/" + std::to_string(index) + ")";
}

std::optional<std::string> ContentLoader::takeLoadError() {
    auto e = std::move(loadError_);
    // Moving from an optional leaves it engaged, so without the reset the next call would return
    // an emptied message instead of none.
    loadError_.reset();
    return e;
}

// Call only while loadPending() is true, since pending_ is dereferenced unchecked.
void ContentLoader::applyPendingLoad() {
    std::string name = *pending_;
    // Cleared before any work, so a failed load is not retried every frame and a request made
    // during activation is kept for the next one.
    pending_.reset();
    auto pos = std::find(buildList_.begin(), buildList_.end(), name);
    if (pos == buildList_.end()) {
        loadError_ = "scene \"" + name + "\" is not in the build list";
        Log::error(*loadError_);
        return;
    }
    // The position in the list is the build index: in {"menu", "level"}, "level" gets 1. If a name
    // is listed twice, the first entry counts.
    int index = static_cast<int>(pos - buildList_.begin());
    auto scene = std::make_unique<Scene>(name, index);
    std::vector<GameObject*> built;
    try {
        const std::filesystem::path rel = std::filesystem::path("scenes") / (name + ".json");
        built = SceneFile::build(objects_, assets_, reader_.keptDocument(rel),
                                 (reader_.dir() / rel).string(), SceneFile::Kind::Scene);
    } catch (const ContentError& e) {
        loadError_ = e.what();
        std::error_code ec;
        // The build list entry is named only when the scene file is not found; for a file with bad
        // content the error text is enough. With ec passed, a failing check returns false instead
        // of throwing.
        if (!std::filesystem::exists(reader_.dir() / "scenes" / (name + ".json"), ec)) {
            *loadError_ += missingSceneNote(index);
        }
        Log::error(*loadError_);
        return;
    }
    // Nothing before this line replaces the active scene. The roots are placed in the new scene
    // first and activated together last, so each activates with all the others in place.
    objects_.replaceActiveScene(std::move(scene));
    for (GameObject* root : built) {
        objects_.placeAtRoot(*root);
    }
    objects_.activateBuilt(built);
}

// Goes through the same SceneFile::build as a real load but never places or activates the roots.
// The active scene and loadError_ are left alone; errors go only to the caller.
std::string
ContentLoader::checkContentFile(const std::filesystem::path& relativePath, bool prefab,
                                const std::function<void(const GameObject& root)>& inspect) {
    const std::filesystem::path file = reader_.dir() / relativePath;
    try {
        const std::vector<GameObject*> roots = SceneFile::build(
            objects_, assets_, reader_.document(relativePath, false), file.string(),
            prefab ? SceneFile::Kind::Prefab : SceneFile::Kind::Scene);
        if (inspect) {
            for (const GameObject* root : roots) {
                inspect(*root);
            }
        }
        // The roots end here, so inspect must not keep pointers to them.
        SceneFile::discardAll(objects_, roots);
    } catch (const ContentError& e) {
        return e.what();
    }
    return {};
}

} // namespace eng
