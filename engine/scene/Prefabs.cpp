// Stored objects (content/resources/NAME.json) and copies of live objects, built through
// the scene-file reader; the texts of stored objects are kept by path.
#include "engine/core/ObjectStore.h"
#include "engine/io/ContentPaths.h"
#include "engine/io/Log.h"
#include "engine/scene/ContentLoader.h"
#include "engine/scene/SceneFile.h"

#include <nlohmann/json.hpp>

namespace eng {

namespace {

// A copy stands at a scene root, so paths into the original's subtree, which serialize wrote
// from the original's own scene root, must start at the copy's name instead.
void rebasePaths(nlohmann::json& j, const std::string& from, const std::string& to) {
    // Object keys stay as they are, since the walk below visits just the values of an object or
    // array.
    if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        // The prefix must end the text or be followed by '/'. With from "Room/Box" and to "Box",
        // "Room/Box/Lid" becomes "Box/Lid", while "Room/Boxes" is left alone.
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

GameObject* ContentLoader::instantiate(const std::string& prefabName) {
    if (const std::string bad = contentPathProblem(prefabName); !bad.empty()) {
        loadError_ =
            "prefab \"" + prefabName + "\" is not a name inside content/resources (" + bad + ")";
        Log::error(*loadError_);
        return nullptr;
    }
    const std::filesystem::path rel = std::filesystem::path("resources") / (prefabName + ".json");
    std::vector<GameObject*> built;
    try {
        built = SceneFile::build(objects_, assets_, reader_.document(rel, true),
                                 (reader_.dir() / rel).string(), SceneFile::Kind::Prefab);
    } catch (const ContentError& e) {
        // Reported like a scene that fails to load: the runner stops with it.
        loadError_ = e.what();
        Log::error(e.what());
        return nullptr;
    }
    GameObject* root = built.front();
    objects_.placeAtRoot(*root);
    objects_.activateBuilt({&root, 1});
    return root->isDestroyed() ? nullptr : root;
}

GameObject* ContentLoader::instantiate(const GameObject& original, Vec3 position, Quat rotation) {
    nlohmann::json doc = {{"object", SceneFile::serialize(original)}};
    if (original.parent()) {
        rebasePaths(doc, original.path(), original.name());
    }
    std::vector<GameObject*> built;
    try {
        built = SceneFile::build(objects_, assets_, jsonDocument(doc), "copy of " + original.path(),
                                 SceneFile::Kind::Prefab);
    } catch (const ContentError& e) {
        Log::error(e.what());
        return nullptr;
    }
    GameObject* root = built.front();
    root->transform().setLocalScale(original.transform().localScale());
    root->transform().setPositionAndRotation(position, rotation);
    objects_.placeAtRoot(*root);
    objects_.activateBuilt({&root, 1});
    return root->isDestroyed() ? nullptr : root;
}

} // namespace eng
