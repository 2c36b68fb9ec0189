// Stored objects (content/resources/NAME.json) and copies of live objects, built through
// the scene-file reader; parsed content files are cached by path.

#include "engine/core/EngineInternal.h"
#include "engine/scene/SceneFile.h"

#include <fstream>
#include <nlohmann/json.hpp>

namespace eng {

using namespace detail;

namespace {

// A copy stands at a scene root, so paths into the original's subtree, which serialize wrote
// from the original's own scene root, must start at the copy's name instead.
void rebasePaths(nlohmann::json& j, const std::string& from, const std::string& to) {
    if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        if (s.compare(0, from.size(), from) == 0 &&
            (s.size() == from.size() || s[from.size()] == '/')) {
            std::string rebased = to + s.substr(from.size());
            j = std::move(rebased);
        }
    } else if (j.is_structured()) {
        for (auto& e : j) {
            rebasePaths(e, from, to);
        }
    }
}

} // namespace

const nlohmann::json& Engine::contentJson(const std::filesystem::path& relativePath) {
    auto it = jsonCache_.find(relativePath);
    if (it != jsonCache_.end()) {
        return *it->second;
    }
    std::filesystem::path file = config_.contentDir / relativePath;
    std::ifstream in(file);
    if (!in) {
        throw ContentError(file.string() + ": cannot be read (missing file?)");
    }
    auto j = std::make_unique<nlohmann::json>();
    try {
        *j = nlohmann::json::parse(in);
    } catch (const nlohmann::json::parse_error& e) {
        throw ContentError(file.string() + ": malformed JSON: " + e.what());
    }
    return *jsonCache_.emplace(relativePath, std::move(j)).first->second;
}

GameObject* Engine::instantiate(const std::string& prefabName) {
    const std::filesystem::path rel = std::filesystem::path("resources") / (prefabName + ".json");
    std::vector<GameObject*> built;
    try {
        built = SceneFile::build(*this, contentJson(rel), (config_.contentDir / rel).string(),
                                 SceneFile::Kind::Prefab);
    } catch (const ContentError& e) {
        Log::error(e.what());
        return nullptr;
    }
    GameObject* root = built.front();
    root->scene_ = active_.get();
    active_->roots_.push_back(root);
    activateBuilt(*root);
    return root->isDestroyed() ? nullptr : root;
}

GameObject* Engine::instantiate(const GameObject& original, Vec3 position, Quat rotation) {
    nlohmann::json doc = {{"object", SceneFile::serialize(original)}};
    if (original.parent()) {
        rebasePaths(doc, original.path(), original.name());
    }
    std::vector<GameObject*> built;
    try {
        built = SceneFile::build(*this, doc, "copy of " + original.path(), SceneFile::Kind::Prefab);
    } catch (const ContentError& e) {
        Log::error(e.what());
        return nullptr;
    }
    GameObject* root = built.front();
    root->transform().setLocalScale(original.transform().localScale());
    root->transform().setPositionAndRotation(position, rotation);
    root->scene_ = active_.get();
    active_->roots_.push_back(root);
    activateBuilt(*root);
    return root->isDestroyed() ? nullptr : root;
}

} // namespace eng
