/*
 * Turns script words into typed values and reflected members, and compares or prints the results.
 * To check a value, scriptValueMatches() takes text as written and otherwise has
 * parseScriptValue() read the word before a recursive comparison. A member name goes through
 * splitTypeMember() first, and the TypeMember it returns feeds requireField() or requireStatic().
 * Nothing is kept between calls. Bad names end in ScenarioInterpreter::error(), and the code after
 * those calls relies on it not returning.
 */
#include "app/scenario/ScriptValues.h"

#include "engine/core/GameObject.h"

#include <cerrno>
#include <cmath>
#include <sstream>

namespace app::scenario {

// Uses the stream's default six significant digits, so 0.1 + 0.2 shows as 0.3 and 1234567 as
// 1.23457e+06.
std::string fmt(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

std::string show(const Json& j) {
    if (j.is_null()) {
        return "none";
    }
    // The quotes tell the text "27" from the number 27; the text itself goes in unescaped, unlike
    // in dump().
    if (j.is_string()) {
        return "\"" + j.get<std::string>() + "\"";
    }
    return j.dump();
}

Json parseScriptValue(const std::string& s) {
    if (s == "true") {
        return true;
    }
    if (s == "false") {
        return false;
    }
    if (s == "none" || s == "null") {
        return nullptr;
    }
    if (!s.empty() && (s[0] == '[' || s[0] == '{')) {
        try {
            return Json::parse(s);
        } catch (const Json::parse_error&) {
            // Text that merely starts with a bracket, such as "[draft", stays a string instead of
            // failing the script.
            return s;
        }
    }
    if (!s.empty() && s.find_first_of(".eEnN") == std::string::npos) {
        // Integers stay exact, so that a field's own range check sees the number as written.
        char* end = nullptr;
        errno = 0;
        const long long i = std::strtoll(s.c_str(), &end, 10);
        // The whole word has to be consumed: "12px" stops early and ends up as text. A number too
        // long for long long sets ERANGE and is read as a double below.
        if (end == s.c_str() + s.size() && errno != ERANGE) {
            return i;
        }
    }
    char* end = nullptr;
    const double d = std::strtod(s.c_str(), &end);
    // "1e3" becomes 1000.0 here, while "inf" and "nan" parse but are not finite, so they stay
    // words.
    if (!s.empty() && end == s.c_str() + s.size() && std::isfinite(d)) {
        return d;
    }
    return s;
}

namespace {

bool jsonMatches(const Json& actual, const Json& expected, double tol) {
    if (actual.is_number() && expected.is_number()) {
        return std::fabs(actual.get<double>() - expected.get<double>()) <= tol;
    }
    if (actual.is_array() && expected.is_array()) {
        if (actual.size() != expected.size()) {
            return false;
        }
        for (std::size_t i = 0; i < actual.size(); ++i) {
            if (!jsonMatches(actual[i], expected[i], tol)) {
                return false;
            }
        }
        return true;
    }
    // Objects land here and compare exactly: tol does not reach numbers inside them.
    return actual == expected;
}

} // namespace

bool scriptValueMatches(const Json& actual, const std::string& word, double tol) {
    if (actual.is_string()) {
        return actual.get<std::string>() == word;
    }
    return jsonMatches(actual, parseScriptValue(word), tol);
}

double takeTolerance(Args& a, double fallback) {
    // With "1 within 0.5" at the end, returns 0.5 and leaves "1" as the last argument, so later
    // code sees the list without the pair.
    if (a.size() >= 2 && a[a.size() - 2] == "within") {
        double tol = ScenarioInterpreter::parseNumber(a.back());
        a.resize(a.size() - 2);
        return tol;
    }
    return fallback;
}

TypeMember splitTypeMember(const std::string& s) {
    auto dot = s.find('.');
    // Splits at the first dot, so "A.b.c" gives type A and member "b.c"; an empty half is refused.
    if (dot == std::string::npos || dot == 0 || dot + 1 == s.size()) {
        ScenarioInterpreter::error("expected Type.member, got \"" + s + "\"");
    }
    std::string type = s.substr(0, dot);
    const eng::TypeInfo* info = eng::TypeRegistry::global().find(type);
    if (!info) {
        ScenarioInterpreter::error("unknown type \"" + type + "\"");
    }
    return {info, s.substr(dot + 1)};
}

const eng::FieldInfo& requireField(const TypeMember& tm) {
    const eng::FieldInfo* f = tm.type->field(tm.member);
    if (!f) {
        ScenarioInterpreter::error(tm.type->name + " has no field \"" + tm.member + "\"");
    }
    return *f;
}

const eng::StaticInfo& requireStatic(const TypeMember& tm) {
    const eng::StaticInfo* s = tm.type->staticField(tm.member);
    if (!s) {
        ScenarioInterpreter::error(tm.type->name + " has no class-wide field \"" + tm.member +
                                   "\"");
    }
    return *s;
}

eng::Component* componentOf(eng::GameObject& go, const eng::TypeInfo& type) {
    for (const auto& c : go.components()) {
        // A type registered without an isInstance test matches nothing. The returned pointer does
        // not own the component.
        if (c->handlesValid() && type.isInstance && type.isInstance(*c)) {
            return c.get();
        }
    }
    return nullptr;
}

eng::Value toArg(const std::string& s, eng::ArgKind kind) {
    switch (kind) {
    case eng::ArgKind::None:
        return {};
    case eng::ArgKind::Bool:
        return ScenarioInterpreter::parseBool(s);
    case eng::ArgKind::Int:
        return static_cast<int>(ScenarioInterpreter::parseInt(s));
    case eng::ArgKind::Float:
        return static_cast<float>(ScenarioInterpreter::parseNumber(s));
    case eng::ArgKind::String:
        return s;
    }
    return {};
}

double angleDiff(double a, double b) {
    // For 350 and 10, the remainder 340 is the long way round, and 360 - 340 gives 20.
    double d = std::fmod(std::fabs(a - b), 360.0);
    return std::min(d, 360.0 - d);
}

} // namespace app::scenario
