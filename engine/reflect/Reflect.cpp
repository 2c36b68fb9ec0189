#include "engine/reflect/Reflect.h"

#include "engine/core/Engine.h"
#include "engine/io/ContentPaths.h"
#include "engine/io/JsonText.h"
#include "engine/io/Log.h"

#include <cmath>
#include <limits>

namespace eng {

const char* argKindName(ArgKind kind) {
    switch (kind) {
    case ArgKind::None:
        return "no argument";
    case ArgKind::Bool:
        return "a boolean argument";
    case ArgKind::Int:
        return "an integer argument";
    case ArgKind::Float:
        return "a number argument";
    case ArgKind::String:
        return "a string argument";
    }
    return "?";
}

void LoadContext::fail(const std::string& pointer, const std::string& expected,
                       const Json& got) const {
    throw ContentError(file + ": at " + (pointer.empty() ? "/" : pointer) + ": expected " +
                       expected + ", got " + jsonExcerpt(got));
}

void LoadContext::fail(const std::string& pointer, const std::string& message) const {
    throw ContentError(file + ": at " + (pointer.empty() ? "/" : pointer) + ": expected " +
                       message);
}

const FieldInfo* TypeInfo::field(const std::string& n) const {
    for (const auto& f : fields) {
        if (f.name == n) {
            return &f;
        }
    }
    return nullptr;
}
const StaticInfo* TypeInfo::staticField(const std::string& n) const {
    for (const auto& s : statics) {
        if (s.name == n) {
            return &s;
        }
    }
    return nullptr;
}
const OpInfo* TypeInfo::op(const std::string& n) const {
    for (const auto& o : ops) {
        if (o.name == n) {
            return &o;
        }
    }
    return nullptr;
}

TypeRegistry& TypeRegistry::global() {
    static TypeRegistry registry;
    return registry;
}

TypeInfo& TypeRegistry::add(const std::string& name, std::type_index type) {
    auto& slot = byName_[name];
    if (slot) {
        // Re-registration under the same name (a game-side subclass taking over a role).
        // The old type keeps its description, found by type, so that the new one can
        // take its fields over with base<>(); only the name moves on.
        retired_.push_back(std::move(slot));
    }
    slot = std::make_unique<TypeInfo>();
    slot->name = name;
    slot->type = type;
    byType_[type] = slot.get();
    return *slot;
}

const TypeInfo* TypeRegistry::find(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

std::vector<const TypeInfo*> TypeRegistry::types() const {
    std::vector<const TypeInfo*> out;
    out.reserve(byName_.size());
    for (const auto& [name, info] : byName_) {
        out.push_back(info.get());
    }
    return out;
}

const TypeInfo* TypeRegistry::find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

// --- codecs ---------------------------------------------------------------------------------

namespace {
float readFloatNumber(const Json& v, LoadContext& ctx, const std::string& ptr, const char* what) {
    if (!v.is_number()) {
        ctx.fail(ptr, what, v);
    }
    // A double beyond float's range would turn infinite (and the conversion is undefined).
    const double d = v.get<double>();
    if (std::fabs(d) > std::numeric_limits<float>::max()) {
        ctx.fail(ptr, std::string(what) + " within a float's range (about 3.4e38)", v);
    }
    return static_cast<float>(d);
}

} // namespace

void Codec<bool>::read(bool& out, const Json& v, LoadContext& ctx, const std::string& ptr) {
    if (!v.is_boolean()) {
        ctx.fail(ptr, expected(), v);
    }
    out = v.get<bool>();
}

void Codec<int>::read(int& out, const Json& v, LoadContext& ctx, const std::string& ptr) {
    if (v.is_number_integer()) {
        // get<int>() would wrap a value outside int's range without a word.
        const bool fits = v.is_number_unsigned()
                              ? v.get<std::uint64_t>() <= std::numeric_limits<int>::max()
                              : v.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                                    v.get<std::int64_t>() <= std::numeric_limits<int>::max();
        if (!fits) {
            ctx.fail(ptr, "an integer from -2147483648 to 2147483647", v);
        }
        out = v.get<int>();
        return;
    }
    if (v.is_number_float()) {
        double d = v.get<double>();
        if (std::floor(d) == d && d >= std::numeric_limits<int>::min() &&
            d <= std::numeric_limits<int>::max()) {
            out = static_cast<int>(d);
            return;
        }
    }
    ctx.fail(ptr, expected(), v);
}

void Codec<float>::read(float& out, const Json& v, LoadContext& ctx, const std::string& ptr) {
    out = readFloatNumber(v, ctx, ptr, expected());
}

void Codec<double>::read(double& out, const Json& v, LoadContext& ctx, const std::string& ptr) {
    if (!v.is_number()) {
        ctx.fail(ptr, expected(), v);
    }
    out = v.get<double>();
}

void Codec<std::string>::read(std::string& out, const Json& v, LoadContext& ctx,
                              const std::string& ptr) {
    if (!v.is_string()) {
        ctx.fail(ptr, expected(), v);
    }
    out = v.get<std::string>();
}

namespace {
bool numbers(const Json& v, std::size_t minN, std::size_t maxN) {
    if (!v.is_array() || v.size() < minN || v.size() > maxN) {
        return false;
    }
    for (const auto& e : v) {
        if (!e.is_number()) {
            return false;
        }
    }
    return true;
}

float element(const Json& v, std::size_t i, LoadContext& ctx, const std::string& ptr) {
    return readFloatNumber(v[i], ctx, ptr + "/" + std::to_string(i), "a number");
}
} // namespace

void Codec<Vec3>::read(Vec3& out, const Json& v, LoadContext& ctx, const std::string& ptr) {
    if (!numbers(v, 3, 3)) {
        ctx.fail(ptr, expected(), v);
    }
    out = {element(v, 0, ctx, ptr), element(v, 1, ctx, ptr), element(v, 2, ctx, ptr)};
}

void Codec<Vec2>::read(Vec2& out, const Json& v, LoadContext& ctx, const std::string& ptr) {
    if (!numbers(v, 2, 2)) {
        ctx.fail(ptr, expected(), v);
    }
    out = {element(v, 0, ctx, ptr), element(v, 1, ctx, ptr)};
}

void Codec<Color>::read(Color& out, const Json& v, LoadContext& ctx, const std::string& ptr) {
    if (!numbers(v, 3, 4)) {
        ctx.fail(ptr, expected(), v);
    }
    out = {element(v, 0, ctx, ptr), element(v, 1, ctx, ptr), element(v, 2, ctx, ptr),
           v.size() == 4 ? element(v, 3, ctx, ptr) : 1.0f};
}

void Codec<Rect>::read(Rect& out, const Json& v, LoadContext& ctx, const std::string& ptr) {
    if (!numbers(v, 4, 4)) {
        ctx.fail(ptr, expected(), v);
    }
    out = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v[3].get<float>()};
}

namespace detail {
void readObjectPath(const Json& v, LoadContext& ctx, const std::string& ptr, std::string& path) {
    if (v.is_null()) {
        path.clear();
        return;
    }
    if (!v.is_string()) {
        ctx.fail(ptr, "an object path (\"Root/Child\") or null", v);
    }
    if (const std::string bad = objectPathProblem(v.get<std::string>()); !bad.empty()) {
        ctx.fail(ptr, "an object path (\"Root/Child\") or null (" + bad + ")", v);
    }
    path = v.get<std::string>();
}

Json writeObjectRef(const GameObject* go) {
    return go ? Json(go->path()) : Json(nullptr);
}
} // namespace detail

void Codec<Event>::read(Event& out, const Json& v, LoadContext& ctx, const std::string& ptr) {
    if (!v.is_array()) {
        ctx.fail(ptr, expected(), v);
    }
    out.actions.clear();
    out.actions.resize(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) {
        const Json& a = v[i];
        std::string p = ptr + "/" + std::to_string(i);
        if (!a.is_object()) {
            ctx.fail(p, "an action {\"target\": PATH, \"call\": \"Type.operation\"}", a);
        }
        for (auto it = a.begin(); it != a.end(); ++it) {
            if (it.key() != "target" && it.key() != "call" && it.key() != "arg") {
                ctx.fail(p + "/" + it.key(),
                         "one of the keys target, call, arg (unknown key \"" + it.key() + "\")");
            }
        }
        if (!a.contains("target") || !a["target"].is_string()) {
            ctx.fail(p + "/target", "an object path",
                     a.contains("target") ? a["target"] : Json(nullptr));
        }
        if (!a.contains("call") || !a["call"].is_string()) {
            ctx.fail(p + "/call", "\"Type.operation\"",
                     a.contains("call") ? a["call"] : Json(nullptr));
        }
        if (const std::string bad = objectPathProblem(a["target"].get<std::string>());
            !bad.empty()) {
            ctx.fail(p + "/target", "an object path (" + bad + ")", a["target"]);
        }
        std::string call = a["call"].get<std::string>();
        auto dot = call.find('.');
        if (dot == std::string::npos || dot == 0 || dot + 1 == call.size()) {
            ctx.fail(p + "/call", "\"Type.operation\"", a["call"]);
        }
        EventAction& action = out.actions[i];
        action.type = call.substr(0, dot);
        action.operation = call.substr(dot + 1);
        action.targetPath = a["target"].get<std::string>();
        ArgKind kind;
        if (action.type == "Object") {
            if (action.operation != "setActive") {
                ctx.fail(p + "/call", "Object.setActive (the only operation of Object)", a["call"]);
            }
            kind = ArgKind::Bool;
        } else {
            const TypeInfo* info = TypeRegistry::global().find(action.type);
            if (!info || info->isRecord) {
                ctx.fail(p + "/call",
                         "a registered component type (unknown type \"" + action.type + "\")");
            }
            const OpInfo* op = info->op(action.operation);
            if (!op) {
                ctx.fail(p + "/call", "an operation of " + action.type + " (unknown operation \"" +
                                          action.operation + "\")");
            }
            kind = op->arg;
        }
        const Json arg = a.contains("arg") ? a["arg"] : Json(nullptr);
        std::string argPtr = p + "/arg";
        switch (kind) {
        case ArgKind::None:
            if (!arg.is_null()) {
                ctx.fail(argPtr, "no argument for " + call, arg);
            }
            break;
        case ArgKind::Bool:
            if (!arg.is_boolean()) {
                ctx.fail(argPtr, "a boolean argument for " + call, arg);
            }
            action.arg = arg.get<bool>();
            break;
        case ArgKind::Int: {
            if (!arg.is_number_integer()) {
                ctx.fail(argPtr, "an integer argument for " + call, arg);
            }
            int value = 0;
            Codec<int>::read(value, arg, ctx, argPtr);
            action.arg = value;
            break;
        }
        case ArgKind::Float:
            action.arg =
                readFloatNumber(arg, ctx, argPtr, ("a number argument for " + call).c_str());
            break;
        case ArgKind::String:
            if (!arg.is_string()) {
                ctx.fail(argPtr, "a string argument for " + call, arg);
            }
            action.arg = arg.get<std::string>();
            break;
        }
        EventAction* target = &action;
        LoadContext* c = &ctx;
        std::string targetPtr = p + "/target";
        ctx.deferred.push_back([target, c, targetPtr] {
            GameObject* go = c->resolvePath(target->targetPath);
            if (!go) {
                c->fail(targetPtr,
                        "a path to an object (nothing is at \"" + target->targetPath + "\")");
            }
            if (target->type != "Object" && !go->getComponentByTypeName(target->type)) {
                c->fail(targetPtr, "an object with a " + target->type + " component (\"" +
                                       target->targetPath + "\" has none)");
            }
            target->target = Handle<GameObject>(go);
        });
    }
}

Json Codec<Event>::write(const Event& e) {
    Json j = Json::array();
    for (const auto& a : e.actions) {
        Json action = {{"target", a.target ? a.target->path() : a.targetPath},
                       {"call", a.type + "." + a.operation}};
        std::visit(
            [&](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                if constexpr (!std::is_same_v<V, std::monostate>) {
                    action["arg"] = v;
                }
            },
            a.arg);
        j.push_back(std::move(action));
    }
    return j;
}

void Event::invoke() const {
    // Copies: an action may change this event (a listener replaced, the owner destroyed).
    auto actions = this->actions;
    auto listeners = listeners_;
    for (const auto& a : actions) {
        GameObject* go = a.target.get();
        if (!go) {
            Log::error("event target \"" + a.targetPath + "\" no longer exists");
            continue;
        }
        try {
            if (a.type == "Object") {
                go->setActive(std::get<bool>(a.arg));
                continue;
            }
            Component* c = go->getComponentByTypeName(a.type);
            const TypeInfo* info = TypeRegistry::global().find(a.type);
            const OpInfo* op = info ? info->op(a.operation) : nullptr;
            if (!c || !op) {
                Log::error("event target \"" + a.targetPath + "\" has no " + a.type + "." +
                           a.operation);
                continue;
            }
            op->call(*c, a.arg);
        } catch (const std::exception& e) {
            Log::error("event action " + a.type + "." + a.operation + " on \"" + a.targetPath +
                       "\" failed: " + e.what());
        }
    }
    for (const auto& fn : listeners) {
        try {
            fn();
        } catch (const std::exception& e) {
            Log::error(std::string("event listener failed: ") + e.what());
        }
    }
}

} // namespace eng
