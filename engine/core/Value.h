// The argument of an operation called from an authored event, a button or a script.
#pragma once

#include <string>
#include <variant>

namespace eng {

using Value = std::variant<std::monostate, bool, int, float, std::string>;

enum class ArgKind { None, Bool, Int, Float, String };

const char* argKindName(ArgKind kind);

} // namespace eng
