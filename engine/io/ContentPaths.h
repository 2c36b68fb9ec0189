#pragma once

// Names and paths that content files and code give to the engine: scene names, prefab names
// and asset paths resolve inside the content directory only; object paths name objects by
// their names from a scene root. Each check returns why the text is refused, or empty.

#include <string>
#include <string_view>

namespace eng {

// A path relative to the content directory (an asset, or a scene/prefab name below its
// folder): not empty, not absolute, no ".." step, no empty step ("a//b"), no trailing '/'.
std::string contentPathProblem(std::string_view path);

// "Root/Child/Grandchild": no empty name at the start, the end or in between.
std::string objectPathProblem(std::string_view path);

} // namespace eng
