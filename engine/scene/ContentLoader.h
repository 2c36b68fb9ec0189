// The content loader: the build list (content/build.json), scene loads and stored objects
// (prefabs), built through the scene-file reader into the object store. A scene load is asked
// for during a frame and applied at the start of the next (applyPendingLoad, called by the
// engine before the starts); it is all or nothing: a scene that cannot be built leaves the
// active scene as it was and is the run's load error (takeLoadError).
#pragma once

#include "engine/io/ContentReader.h"
#include "engine/math/Math.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace eng {

class AssetCache;
class GameObject;
class ObjectStore;

class ContentLoader {
public:
    // Over the content directory of `assets`.
    ContentLoader(AssetCache& assets, ObjectStore& objects);

    ContentReader& reader() { return reader_; }

    // Reads content/build.json; throws ContentError when it is missing or malformed.
    void loadBuildList();
    const std::vector<std::string>& buildList() const { return buildList_; }
    // What a missing scene's error adds: the build list's entry that names it.
    std::string missingSceneNote(std::size_t index) const;
    void setBuildList(std::vector<std::string> scenes) { buildList_ = std::move(scenes); }

    // Asks for a load by name; applied by applyPendingLoad().
    void requestLoad(const std::string& name) { pending_ = name; }
    bool loadPending() const { return pending_.has_value(); }
    // Builds the scene asked for and puts it in place of the active one.
    void applyPendingLoad();
    // The last content error met at run time (a scene load or a prefab that failed), if any;
    // cleared by taking it.
    std::optional<std::string> takeLoadError();

    // Builds the stored object content/resources/NAME.json at the root of the active scene.
    // Returns nullptr (and logs the content error) when it cannot be built.
    GameObject* instantiate(const std::string& prefabName);
    // A copy of `original` (with its children and components) at a world pose.
    GameObject* instantiate(const GameObject& original, Vec3 position, Quat rotation);

    // Builds the scene file (or, with `prefab`, the prefab file) at `relativePath` and throws
    // what was built away again; no component wakes. The content error's text, or empty.
    // `inspect` sees each built root before it goes.
    std::string checkContentFile(const std::filesystem::path& relativePath, bool prefab,
                                 const std::function<void(const GameObject& root)>& inspect = {});

private:
    AssetCache& assets_;
    ContentReader reader_;
    ObjectStore& objects_;
    std::vector<std::string> buildList_;
    std::optional<std::string> pending_;
    std::optional<std::string> loadError_;
};

} // namespace eng
