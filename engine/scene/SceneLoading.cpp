// The build list, scene loads at the start of a frame, and unloading a scene's objects.

#include "engine/core/EngineInternal.h"
#include "engine/io/ContentPaths.h"
#include "engine/io/JsonValue.h"
#include "engine/scene/SceneFile.h"

#include <nlohmann/json.hpp>

namespace eng {

using namespace detail;

// Turns build.json into the list of scenes that may be loaded, and swaps the active scene for one
// of them. A request only stores a name in pendingScene_; applySceneLoad later looks it up, builds
// the new objects, unloads the old scene and activates the new roots, in that order. A broken
// build list throws ContentError, while a failed scene load is logged and left in loadError_ until
// takeLoadError collects it.
void Engine::loadBuildList() {
    const std::string file = (config_.contentDir / "build.json").string();
    const JsonDocument doc = contentDocument("build.json", false);
    // Must come before toJson, whose object holds one value per key and so can no longer show a
    // repeat.
    if (std::optional<std::string> repeated = doc.repeatedKey()) {
        throw ContentError(file + ": malformed JSON: " + *repeated);
    }
    const nlohmann::json j = doc.root().toJson();
    // The order of the tests matters: operator[] on a const json is undefined for a key that is
    // absent.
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
        if (const std::string bad = contentPathProblem(s.get<std::string>()); !bad.empty()) {
            throw ContentError(at + ": expected a scene name inside content/scenes (" + bad + ")");
        }
        scenes.push_back(s.get<std::string>());
    }
    // Assigned only once every entry has passed, so a throw above leaves the previous list as it
    // was.
    buildList_ = std::move(scenes);
}

// A second request before the load is applied replaces the first.
void Engine::loadScene(const std::string& name) {
    pendingScene_ = name;
}

std::string Engine::missingSceneNote(std::size_t index) const {
    return "; the scene \"" + buildList_.at(index) + "\" of " +
           (config_.contentDir / "build.json").string() + " (at /scenes/" + std::to_string(index) +
           ")";
}

std::optional<std::string> Engine::takeLoadError() {
    auto e = std::move(loadError_);
    // Moving from an optional leaves it engaged, so without the reset the next call would return
    // an emptied message.
    loadError_.reset();
    return e;
}

// Needs a pending name. The request is cleared before any callback runs, so a loadScene made
// during the swap stays queued.
void Engine::applySceneLoad() {
    std::string name = *pendingScene_;
    pendingScene_.reset();
    auto pos = std::find(buildList_.begin(), buildList_.end(), name);
    if (pos == buildList_.end()) {
        loadError_ = "scene \"" + name + "\" is not in the build list";
        Log::error(*loadError_);
        return;
    }
    // With the list Menu, Level, the name Level gives index 1, and missingSceneNote points to
    // /scenes/1.
    int index = static_cast<int>(pos - buildList_.begin());
    auto scene = std::make_unique<Scene>(name, index);
    std::vector<GameObject*> built;
    try {
        const std::filesystem::path rel = std::filesystem::path("scenes") / (name + ".json");
        built = SceneFile::build(*this, contentDocument(rel, false),
                                 (config_.contentDir / rel).string(), SceneFile::Kind::Scene);
    } catch (const ContentError& e) {
        loadError_ = e.what();
        std::error_code ec;
        // With the error code, exists returns false instead of throwing when the check itself
        // fails.
        if (!std::filesystem::exists(config_.contentDir / "scenes" / (name + ".json"), ec)) {
            *loadError_ += missingSceneNote(index);
        }
        Log::error(*loadError_);
        return;
    }
    // The old scene goes only after the build succeeded; a ContentError returns above with it
    // still running.
    unloadScene(*active_);
    // Objects made by the old scene's disable/destroy callbacks belong to the new scene.
    std::vector<GameObject*> madeDuringUnload = std::move(active_->roots_);
    active_ = std::move(scene);
    for (GameObject* go : madeDuringUnload) {
        go->scene_ = active_.get();
        active_->roots_.push_back(go);
    }
    for (GameObject* root : built) {
        root->scene_ = active_.get();
        active_->roots_.push_back(root);
    }
    // Comes last, so that the callbacks it starts find their roots already in the active scene.
    activateBuilt(built);
}

void Engine::unloadScene(Scene& scene) {
    // Looping over a detached list keeps it intact when callbacks add roots to the scene.
    auto roots = std::move(scene.roots_);
    scene.roots_.clear();
    for (GameObject* root : roots) {
        // A callback of an earlier root may already have destroyed this one.
        if (!root->destroyed_) {
            root->scene_ = nullptr;
            if (root->activeInHierarchy() && !root->building_) {
                deactivateSubtree(*root);
            }
            destroySubtree(*root);
        }
    }
}

} // namespace eng
