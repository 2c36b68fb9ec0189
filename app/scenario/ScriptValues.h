// How scripts write values and name members, shared by the built-in command families.
#pragma once

#include "app/Scenario.h"
#include "engine/reflect/Reflect.h"

#include <string>

namespace app::scenario {

using eng::Json;

std::string fmt(double v);
// A value as a failure message shows it: none, "text", or its JSON.
std::string show(const Json& j);
// A scripted value as JSON: true/false, none/null, numbers, [..] JSON, or a string.
Json parseScriptValue(const std::string& s);
// A text field compares with the script's word as written ("27" stays text); numbers (also
// inside arrays) match within `tol`.
bool scriptValueMatches(const Json& actual, const std::string& word, double tol);
// Splits a trailing "within TOL" off the arguments.
double takeTolerance(Args& a, double fallback);

struct TypeMember {
    const eng::TypeInfo* type;
    std::string member;
};
// "Type.member" with a registered type; a script error otherwise.
TypeMember splitTypeMember(const std::string& s);
// The member as a field or a class-wide field of its type; a script error when it has none.
const eng::FieldInfo& requireField(const TypeMember& tm);
const eng::StaticInfo& requireStatic(const TypeMember& tm);
// The first live component of the registered type on the object, or nullptr.
eng::Component* componentOf(eng::GameObject& go, const eng::TypeInfo& type);
eng::Value toArg(const std::string& s, eng::ArgKind kind);
// The difference of two angles in degrees, in [0, 180].
double angleDiff(double a, double b);

} // namespace app::scenario
