// Stored objects (content/resources/NAME.json) and copies of live objects, built through
// the scene-file reader; the texts of stored objects are kept by path.

#include "engine/core/EngineInternal.h"
#include "engine/io/ContentPaths.h"
#include "engine/io/DataFiles.h"
#include "engine/io/JsonText.h"
#include "engine/io/JsonValue.h"
#include "engine/scene/SceneFile.h"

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

PaddedText Engine::readContentText(const std::filesystem::path& relativePath) const {
    const std::filesystem::path file = config_.contentDir / relativePath;
    std::string whyNot;
    std::optional<std::string> text = readRegularFile(file, whyNot, kJsonPadding);
    if (!text) {
        throw ContentError(file.string() + ": cannot be read (" + whyNot + ")");
    }
    return PaddedText(std::move(*text));
}

JsonDocument Engine::contentDocument(const std::filesystem::path& relativePath, bool keepText) {
    try {
        if (!keepText) {
            return parseJsonDocument(readContentText(relativePath));
        }
        auto it = contentTexts_.find(relativePath);
        if (it == contentTexts_.end()) {
            it = contentTexts_.emplace(relativePath, readContentText(relativePath)).first;
        }
        return parseJsonDocument(it->second);
    } catch (const JsonTextError& e) {
        // Kept only once it has parsed: a file put right is read again.
        contentTexts_.erase(relativePath);
        throw ContentError((config_.contentDir / relativePath).string() +
                           ": malformed JSON: " + e.what());
    }
}

std::string Engine::checkContentFile(const std::filesystem::path& relativePath, bool prefab,
                                     const std::function<void(const GameObject& root)>& inspect) {
    const std::filesystem::path file = config_.contentDir / relativePath;
    try {
        const std::vector<GameObject*> roots =
            SceneFile::build(*this, contentDocument(relativePath, false), file.string(),
                             prefab ? SceneFile::Kind::Prefab : SceneFile::Kind::Scene);
        if (inspect) {
            for (const GameObject* root : roots) {
                inspect(*root);
            }
        }
        SceneFile::discardAll(*this, roots);
    } catch (const ContentError& e) {
        return e.what();
    }
    return {};
}

GameObject* Engine::instantiate(const std::string& prefabName) {
    if (const std::string bad = contentPathProblem(prefabName); !bad.empty()) {
        loadError_ =
            "prefab \"" + prefabName + "\" is not a name inside content/resources (" + bad + ")";
        Log::error(*loadError_);
        return nullptr;
    }
    const std::filesystem::path rel = std::filesystem::path("resources") / (prefabName + ".json");
    std::vector<GameObject*> built;
    try {
        built = SceneFile::build(*this, contentDocument(rel, true),
                                 (config_.contentDir / rel).string(), SceneFile::Kind::Prefab);
    } catch (const ContentError& e) {
        // Reported like a scene that fails to load: the runner stops with it.
        loadError_ = e.what();
        Log::error(e.what());
        return nullptr;
    }
    GameObject* root = built.front();
    root->scene_ = active_.get();
    active_->roots_.push_back(root);
    activateBuilt({&root, 1});
    return root->isDestroyed() ? nullptr : root;
}

GameObject* Engine::instantiate(const GameObject& original, Vec3 position, Quat rotation) {
    nlohmann::json doc = {{"object", SceneFile::serialize(original)}};
    if (original.parent()) {
        rebasePaths(doc, original.path(), original.name());
    }
    std::vector<GameObject*> built;
    try {
        built = SceneFile::build(*this, jsonDocument(doc), "copy of " + original.path(),
                                 SceneFile::Kind::Prefab);
    } catch (const ContentError& e) {
        Log::error(e.what());
        return nullptr;
    }
    GameObject* root = built.front();
    root->transform().setLocalScale(original.transform().localScale());
    root->transform().setPositionAndRotation(position, rotation);
    root->scene_ = active_.get();
    active_->roots_.push_back(root);
    activateBuilt({&root, 1});
    return root->isDestroyed() ? nullptr : root;
}

} // namespace eng
