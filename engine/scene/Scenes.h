// Scene loading as component code sees it.
#pragma once

#include <string>

namespace eng::Scenes {

// Replaces the current scene by the named one after this frame.
void load(const std::string& name);
const std::string& activeName();
int activeBuildIndex();

} // namespace eng::Scenes
