// Scene and prefab files (content/scenes/NAME.json, content/resources/NAME.json).
// Building is all or nothing: any error throws ContentError naming the file, the
// JSON pointer of the offending value and what was expected, and leaves nothing behind.
#pragma once

#include "engine/io/JsonValue.h"

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace eng {

class AssetCache;
class GameObject;
class ObjectStore;

namespace SceneFile {

enum class Kind { Scene, Prefab };

// Builds the file's objects into the store with their lifecycle held back
// (ObjectStore::activateBuilt starts it) and outside every scene; asset paths load through
// `assets`. Returns the roots in file order.
std::vector<GameObject*> build(ObjectStore& objects, AssetCache& assets, const JsonDocument& doc,
                               const std::string& file, Kind kind);

// Takes back roots that build() made and that never went live (a failed load, a content
// check), the last first, so that many roots cost one step each.
void discardAll(ObjectStore& objects, const std::vector<GameObject*>& roots);

// One object (with children and components) in the file format.
nlohmann::json serialize(const GameObject& object);

} // namespace SceneFile
} // namespace eng
