// The value codecs of the registry (numbers, strings, vectors, colours, rectangles, asset and
// object references) and the authored events' reader.
#include "engine/io/ContentPaths.h"
#include "engine/io/ContentReader.h"
#include "engine/io/JsonDom.h"
#include "engine/io/JsonText.h"
#include "engine/io/Log.h"
#include "engine/reflect/Reflect.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace eng {

namespace {

using simdjson::dom::element;
using simdjson::dom::element_type;

// The parser sorts numbers by form: integers that fit 64 signed bits are INT64, larger positive
// ones UINT64, and those with a fraction or exponent DOUBLE. A check for a number has to accept
// all three.
bool isNumber(element e) {
    const element_type t = e.type();
    return t == element_type::INT64 || t == element_type::UINT64 || t == element_type::DOUBLE;
}

// Call only after isNumber: value_unsafe skips the error check, and the default branch takes
// whatever is left to be a double. Integers beyond 2^53 are rounded to a nearby double.
double numberOf(element e) {
    switch (e.type()) {
    case element_type::INT64:
        return static_cast<double>(e.get_int64().value_unsafe());
    case element_type::UINT64:
        return static_cast<double>(e.get_uint64().value_unsafe());
    default:
        return e.get_double().value_unsafe();
    }
}

float readFloatNumber(element e, LoadContext& ctx, std::string_view what) {
    if (!isNumber(e)) {
        ctx.fail(what, jsondom::value(e));
    }
    // A double beyond float's range would turn infinite (and the conversion is undefined).
    const double d = numberOf(e);
    // fabs covers both signs, so 1e39 and -1e39 both fail while the largest float itself passes.
    // fail throws, so the cast below only sees values that fit.
    if (std::fabs(d) > std::numeric_limits<float>::max()) {
        ctx.fail(std::string(what) + " within a float's range (about 3.4e38)", jsondom::value(e));
    }
    return static_cast<float>(d);
}

// An integer within int's range; false for anything else.
bool intOf(element e, int& out) {
    // `out` is written only on the paths that return true.
    switch (e.type()) {
    case element_type::INT64: {
        const std::int64_t v = e.get_int64().value_unsafe();
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
            return false;
        }
        out = static_cast<int>(v);
        return true;
    }
    // The parser uses this type only for values above the largest int64, so none of them can fit
    // an int.
    case element_type::UINT64:
        return false;
    case element_type::DOUBLE: {
        const double d = e.get_double().value_unsafe();
        // A whole double counts as an integer: 3.0 and 1e3 pass, while 2.5 fails because its floor
        // is 2. The range is tested before the cast, since converting an out-of-range double to
        // int is undefined.
        if (std::floor(d) == d && d >= std::numeric_limits<int>::min() &&
            d <= std::numeric_limits<int>::max()) {
            out = static_cast<int>(d);
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}

// Two messages for two mistakes: 3000000000 is written as an integer but does not fit, so it is
// told the range; 2.5 or a string is told the general expectation.
void readInt(int& out, element e, LoadContext& ctx) {
    if (intOf(e, out)) {
        return;
    }
    const element_type t = e.type();
    if (t == element_type::INT64 || t == element_type::UINT64) {
        ctx.fail("an integer from -2147483648 to 2147483647", jsondom::value(e));
    }
    ctx.fail(Codec<int>::expected(), jsondom::value(e));
}

// [n0, n1, ...] of minN (at least 1) to maxN (at most 4) numbers, read into `out`; false when
// it is not that.
bool readNumbers(element e, std::size_t minN, std::size_t maxN, float* out, std::size_t& n,
                 LoadContext& ctx) {
    // False leaves the error to the caller, which reports the whole value in its own words.
    // Nothing is written to `out` before every element is known to be a number, so after false it
    // is still untouched.
    if (!e.is_array()) {
        return false;
    }
    const simdjson::dom::array a = jsondom::arrayOf(e);
    n = a.size();
    // The upper limit also keeps the loop below inside items[4].
    if (n < minN || n > maxN) {
        return false;
    }
    element items[4];
    std::size_t i = 0;
    for (element item : a) {
        if (!isNumber(item)) {
            return false;
        }
        items[i++] = item;
    }
    // Ranges are checked in a second pass so that a wrong shape is reported first: [1e39, "x"]
    // fails as a whole value, while [0, 1e39, 0] fails at index 1.
    for (i = 0; i < n; ++i) {
        const double d = numberOf(items[i]);
        if (std::fabs(d) > std::numeric_limits<float>::max()) {
            // Beyond a float: reported at the element's own place.
            const LoadContext::Step step(ctx, i);
            // This repeats the test that has just failed, so it throws here and the cast below is
            // not reached. The step is popped as the exception unwinds.
            readFloatNumber(items[i], ctx, "a number");
        }
        out[i] = static_cast<float>(d);
    }
    return true;
}

} // namespace

// Only true and false pass; 0, 1 and "true" do not. As in the other codecs here, fail throws, so a
// bad value leaves `out` as it was.
void Codec<bool>::read(bool& out, JsonValue v, LoadContext& ctx) {
    const element e = jsondom::element(v);
    if (!e.is_bool()) {
        ctx.fail(expected(), v);
    }
    out = e.get_bool().value_unsafe();
}

void Codec<int>::read(int& out, JsonValue v, LoadContext& ctx) {
    readInt(out, jsondom::element(v), ctx);
}

void Codec<float>::read(float& out, JsonValue v, LoadContext& ctx) {
    out = readFloatNumber(jsondom::element(v), ctx, expected());
}

// No range test is needed, because the number is already held as a double or converts to one.
void Codec<double>::read(double& out, JsonValue v, LoadContext& ctx) {
    const element e = jsondom::element(v);
    if (!isNumber(e)) {
        ctx.fail(expected(), v);
    }
    out = numberOf(e);
}

// The parser hands out a view of its own buffer; the assignment copies the text, so `out` does not
// depend on the document staying alive.
void Codec<std::string>::read(std::string& out, JsonValue v, LoadContext& ctx) {
    const element e = jsondom::element(v);
    if (!e.is_string()) {
        ctx.fail(expected(), v);
    }
    out = e.get_string().value_unsafe();
}

// `f` starts uninitialised and is read only after readNumbers has returned true and so filled all
// three places.
void Codec<Vec3>::read(Vec3& out, JsonValue v, LoadContext& ctx) {
    float f[3];
    std::size_t n = 0;
    if (!readNumbers(jsondom::element(v), 3, 3, f, n, ctx)) {
        ctx.fail(expected(), v);
    }
    out = {f[0], f[1], f[2]};
}

void Codec<Vec2>::read(Vec2& out, JsonValue v, LoadContext& ctx) {
    float f[2];
    std::size_t n = 0;
    if (!readNumbers(jsondom::element(v), 2, 2, f, n, ctx)) {
        ctx.fail(expected(), v);
    }
    out = {f[0], f[1]};
}

// The fourth component is optional and defaults to 1: [1, 0, 0] reads as {1, 0, 0, 1}. `n` tells
// the two forms apart, since f[3] is not written for three numbers.
void Codec<Color>::read(Color& out, JsonValue v, LoadContext& ctx) {
    float f[4];
    std::size_t n = 0;
    if (!readNumbers(jsondom::element(v), 3, 4, f, n, ctx)) {
        ctx.fail(expected(), v);
    }
    out = {f[0], f[1], f[2], n == 4 ? f[3] : 1.0f};
}

void Codec<Rect>::read(Rect& out, JsonValue v, LoadContext& ctx) {
    const element e = jsondom::element(v);
    bool ok = e.is_array() && jsondom::arrayOf(e).size() == 4;
    float f[4] = {};
    if (ok) {
        std::size_t i = 0;
        // The size is known to be 4 here, so `i` stays inside `f`. Once one item is not a number
        // `ok` stays false, which keeps numberOf off such items and fails the value as a whole
        // below.
        for (element item : jsondom::arrayOf(e)) {
            ok = ok && isNumber(item);
            f[i++] = ok ? static_cast<float>(numberOf(item)) : 0.0f;
        }
    }
    if (!ok) {
        ctx.fail(expected(), v);
    }
    out = {f[0], f[1], f[2], f[3]};
}

namespace detail {
// Null gives an empty view, meaning no reference. Otherwise the view points into the parsed
// document, so a caller that needs the path later must copy it, as LoadContext::defer does.
// Whether an object has that path is not checked here.
std::string_view readObjectPath(JsonValue v, LoadContext& ctx) {
    const element e = jsondom::element(v);
    if (e.is_null()) {
        return {};
    }
    if (!e.is_string()) {
        ctx.fail("an object path (\"Root/Child\") or null", v);
    }
    const std::string_view path = e.get_string().value_unsafe();
    if (const std::string bad = objectPathProblem(path); !bad.empty()) {
        ctx.fail("an object path (\"Root/Child\") or null (" + bad + ")", v);
    }
    return path;
}

// Works as readObjectPath does, with the same lifetime for the returned view, but checks the text
// by the rules for content paths. No file is opened here.
std::string_view readAssetPath(JsonValue v, LoadContext& ctx) {
    const element e = jsondom::element(v);
    if (e.is_null()) {
        return {};
    }
    if (!e.is_string()) {
        ctx.fail("an asset path relative to the content directory", v);
    }
    const std::string_view path = e.get_string().value_unsafe();
    if (const std::string bad = contentPathProblem(path); !bad.empty()) {
        ctx.fail("an asset path inside the content directory (" + bad + ")", v);
    }
    return path;
}

// The path is asked of the object at the time of writing. A null pointer becomes JSON null, which
// readObjectPath reads back as an empty path.
Json writeObjectRef(const GameObject* go) {
    return go ? Json(go->path()) : Json(nullptr);
}
} // namespace detail

namespace {

// Called by runDeferred, with `at` back on the action's "target", so a plain fail names that
// place. The path parameter is unused because the action holds its own copy.
void resolveEventTarget(LoadContext& ctx, void* target, std::string_view) {
    EventAction& action = *static_cast<EventAction*>(target);
    GameObject* go = ctx.resolvePath(action.targetPath);
    if (!go) {
        ctx.fail("a path to an object (nothing is at \"" + action.targetPath + "\")");
    }
    // The type "Object" stands for the game object itself, so there is no component to look for.
    if (action.type != "Object" && !go->getComponentByTypeName(action.type)) {
        ctx.fail("an object with a " + action.type + " component (\"" + action.targetPath +
                 "\" has none)");
    }
    action.target = Handle<GameObject>(go);
}

// Reads the fields first and interprets them afterwards, because the operation named by "call"
// decides which argument is valid, wherever the keys stand in the file.
void readAction(EventAction& action, JsonValue a, LoadContext& ctx) {
    if (!a.isObject()) {
        ctx.fail("an action {\"target\": PATH, \"call\": \"Type.operation\"}", a);
    }
    std::optional<JsonValue> target, call, arg;
    {
        // Sorted fields make the first reported key independent of the file's order: with unknown
        // keys "b" and "a", "a" is named. The block ends the guard's hold on the scratch list as
        // soon as the values are picked out.
        const LoadContext::SortedFields fields(ctx, a);
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const JsonValue::Field f = fields[i];
            if (f.key == "target") {
                target = f.value;
            } else if (f.key == "call") {
                call = f.value;
            } else if (f.key == "arg") {
                arg = f.value;
            } else {
                ctx.failAt(f.key, "one of the keys target, call, arg (unknown key \"" +
                                      std::string(f.key) + "\")");
            }
        }
    }
    // A missing key is reported as if it were null.
    if (!target || !target->isString()) {
        ctx.failAt("target", "an object path", target ? target->toJson() : Json(nullptr));
    }
    if (!call || !call->isString()) {
        ctx.failAt("call", "\"Type.operation\"", call ? call->toJson() : Json(nullptr));
    }
    const std::string_view targetPath = target->getString();
    if (const std::string bad = objectPathProblem(targetPath); !bad.empty()) {
        ctx.failAt("target", "an object path (" + bad + ")", target->toJson());
    }
    const std::string_view callText = call->getString();
    const auto dot = callText.find('.');
    // The text is split at its first dot: "Door.open" has it at 4, giving "Door" and "open".
    // "Door", ".open" and "Door." are refused, so neither half is ever empty.
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == callText.size()) {
        ctx.failAt("call", "\"Type.operation\"", call->toJson());
    }
    action.type = callText.substr(0, dot);
    action.operation = callText.substr(dot + 1);
    action.targetPath = targetPath;
    ArgKind kind;
    // "Object" is handled before the registry is asked, so its single operation has its argument
    // kind fixed here. Event::invoke makes the same distinction.
    if (action.type == "Object") {
        if (action.operation != "setActive") {
            ctx.failAt("call", "Object.setActive (the only operation of Object)", call->toJson());
        }
        kind = ArgKind::Bool;
    } else {
        const TypeInfo* info = TypeRegistry::global().find(action.type);
        // Records are found in the registry too, but an action is called on a component, so they
        // are refused like unknown names.
        if (!info || info->isRecord) {
            ctx.failAt("call",
                       "a registered component type (unknown type \"" + action.type + "\")");
        }
        const OpInfo* op = info->op(action.operation);
        if (!op) {
            ctx.failAt("call", "an operation of " + action.type + " (unknown operation \"" +
                                   action.operation + "\")");
        }
        kind = op->arg;
    }
    const std::string forCall = " for " + std::string(callText);
    // From here on messages point at "arg", even when the key is missing.
    const LoadContext::Step step(ctx, "arg");
    const Json none(nullptr);
    switch (kind) {
    case ArgKind::None:
        // An explicit null counts as no argument.
        if (arg && !arg->isNull()) {
            ctx.fail("no argument" + forCall, *arg);
        }
        break;
    case ArgKind::Bool:
        if (!arg || !arg->isBool()) {
            ctx.fail("a boolean argument" + forCall, arg ? arg->toJson() : none);
        }
        action.arg = arg->getBool();
        break;
    case ArgKind::Int: {
        if (!arg || !arg->isInteger()) {
            ctx.fail("an integer argument" + forCall, arg ? arg->toJson() : none);
        }
        int value = 0;
        // isInteger has only settled the form; readInt adds the check that the value fits an int.
        readInt(value, jsondom::element(*arg), ctx);
        action.arg = value;
        break;
    }
    case ArgKind::Float:
        // Only absence is checked here, since readFloatNumber refuses anything that is not a
        // number, with the same wording.
        if (!arg) {
            ctx.fail("a number argument" + forCall, none);
        }
        action.arg = readFloatNumber(jsondom::element(*arg), ctx, "a number argument" + forCall);
        break;
    case ArgKind::String:
        if (!arg || !arg->isString()) {
            ctx.fail("a string argument" + forCall, arg ? arg->toJson() : none);
        }
        // An owned copy, as the action is kept after the document is gone.
        action.arg = std::string(arg->getString());
        break;
    }
}

} // namespace

void Codec<Event>::read(Event& out, JsonValue v, LoadContext& ctx) {
    if (!v.isArray()) {
        ctx.fail(expected(), v);
    }
    out.actions.clear();
    // All actions are created before the loop because defer keeps a pointer to each one. The
    // vector must not grow or shrink until runDeferred has run. Clearing it first gives every
    // action default values, even when the event held others before.
    out.actions.resize(v.size());
    std::size_t i = 0;
    for (const JsonValue a : v.elements()) {
        const LoadContext::Step step(ctx, i);
        EventAction& action = out.actions[i++];
        readAction(action, a, ctx);
        // Nested in the index step, so the deferred work remembers a place such as ".../0/target".
        // The path passed is empty because the action already stores it.
        const LoadContext::Step targetStep(ctx, "target");
        ctx.defer(&resolveEventTarget, &action, {});
    }
}

Json Codec<Event>::write(const Event& e) {
    Json j = Json::array();
    for (const auto& a : e.actions) {
        // A live target is written by its present path, so a renamed object stays reachable;
        // otherwise the path that was read is written back.
        Json action = {{"target", a.target ? a.target->path() : a.targetPath},
                       {"call", a.type + "." + a.operation}};
        std::visit(
            [&](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                // An action without an argument gets no "arg" key, which readAction accepts for
                // operations of kind None.
                if constexpr (!std::is_same_v<V, std::monostate>) {
                    action["arg"] = v;
                }
            },
            a.arg);
        j.push_back(std::move(action));
    }
    return j;
}

// Runs the authored actions first, then the listeners, each in order. Each call has its own try
// block, so one that throws a std::exception is logged and the rest still run.
void Event::invoke() const {
    // Copies: an action may change this event (a listener replaced, the owner destroyed).
    auto actions = this->actions;
    auto listeners = listeners_;
    for (const auto& a : actions) {
        // The handle is asked again for each action, since an earlier one may have destroyed this
        // target.
        GameObject* go = a.target.get();
        if (!go) {
            Log::error("event target \"" + a.targetPath + "\" no longer exists");
            continue;
        }
        try {
            if (a.type == "Object") {
                // readAction accepts only a boolean for this operation. An action holding another
                // type makes std::get throw, which is logged below.
                go->setActive(std::get<bool>(a.arg));
                continue;
            }
            // Component and operation are looked up on every call instead of being remembered, so
            // a component removed since loading is reported, not called through an old pointer.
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
