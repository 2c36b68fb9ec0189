#include "app/Scenario.h"

#include "engine/audio/Audio.h"
#include "engine/input/Input.h"
#include "engine/io/Device.h"
#include "engine/io/Log.h"
#include "engine/io/PrefStore.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/UI.h"

#include <cmath>
#include <iostream>
#include <sstream>

namespace app {

using eng::Json;

Args splitLine(const std::string& line) {
    Args out;
    std::string cur;
    bool inQuotes = false;
    bool have = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (inQuotes) {
            if (c == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
                cur += line[++i];
            } else if (c == '"') {
                inQuotes = false;
            } else {
                cur += c;
            }
        } else if (c == '"') {
            inQuotes = true;
            have = true;
        } else if (c == '#') {
            break;
        } else if (c == ' ' || c == '\t' || c == '\r') {
            if (have) {
                out.push_back(cur);
                cur.clear();
                have = false;
            }
        } else {
            cur += c;
            have = true;
        }
    }
    if (inQuotes) {
        throw std::invalid_argument("a double quote is not closed");
    }
    if (have) {
        out.push_back(cur);
    }
    return out;
}

namespace {

class ExpectationFailed : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::string fmt(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

std::string show(const Json& j) {
    if (j.is_null()) {
        return "none";
    }
    if (j.is_string()) {
        return "\"" + j.get<std::string>() + "\"";
    }
    return j.dump();
}

// A scripted value as JSON: true/false, none/null, numbers, [..] JSON, or a string.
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
            return s;
        }
    }
    char* end = nullptr;
    double d = std::strtod(s.c_str(), &end);
    if (!s.empty() && end == s.c_str() + s.size()) {
        if (s.find_first_of(".eE") == std::string::npos && std::fabs(d) < 2147483647.0) {
            return static_cast<long>(d);
        }
        return d;
    }
    return s;
}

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
    return actual == expected;
}

// A text field compares with the script's word as written ("27" stays text).
bool scriptValueMatches(const Json& actual, const std::string& word, double tol) {
    if (actual.is_string()) {
        return actual.get<std::string>() == word;
    }
    return jsonMatches(actual, parseScriptValue(word), tol);
}

// Splits a trailing "within TOL" off the arguments.
double takeTolerance(Args& a, double fallback) {
    if (a.size() >= 2 && a[a.size() - 2] == "within") {
        double tol = ScenarioInterpreter::parseNumber(a.back());
        a.resize(a.size() - 2);
        return tol;
    }
    return fallback;
}

struct TypeMember {
    const eng::TypeInfo* type;
    std::string member;
};

TypeMember splitTypeMember(const std::string& s) {
    auto dot = s.find('.');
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

eng::Component* componentOf(eng::GameObject& go, const eng::TypeInfo& type) {
    for (const auto& c : go.components()) {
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
    double d = std::fmod(std::fabs(a - b), 360.0);
    return std::min(d, 360.0 - d);
}

} // namespace

ScenarioInterpreter::ScenarioInterpreter(Runtime& runtime, std::string file)
    : runtime_(runtime), file_(std::move(file)) {
    registerBuiltins();
    for (const auto& m : runtime_.modules()) {
        m->addScenarioCommands(*this);
    }
}

void ScenarioInterpreter::addCommand(const std::string& name, Command fn) {
    commands_[name] = std::move(fn);
}

void ScenarioInterpreter::addExpectation(const std::string& name, Expectation fn) {
    expectations_[name] = std::move(fn);
}

void ScenarioInterpreter::needArgs(const Args& a, std::size_t min, std::size_t max,
                                   const char* usage) {
    if (a.size() < min || a.size() > max) {
        error(std::string("usage: ") + usage);
    }
}

bool ScenarioInterpreter::parseBool(const std::string& s) {
    if (s == "true") {
        return true;
    }
    if (s == "false") {
        return false;
    }
    error("expected true or false, got \"" + s + "\"");
}

double ScenarioInterpreter::parseNumber(const std::string& s) {
    char* end = nullptr;
    double d = std::strtod(s.c_str(), &end);
    if (s.empty() || end != s.c_str() + s.size() || !std::isfinite(d)) {
        error("expected a number, got \"" + s + "\"");
    }
    return d;
}

long ScenarioInterpreter::parseInt(const std::string& s) {
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    if (s.empty() || end != s.c_str() + s.size()) {
        error("expected an integer, got \"" + s + "\"");
    }
    return v;
}

eng::GameObject* ScenarioInterpreter::findObject(const std::string& path) {
    return engine().findByPath(path);
}

eng::GameObject& ScenarioInterpreter::requireObject(const std::string& path) {
    eng::GameObject* go = findObject(path);
    if (!go) {
        throw ExpectationFailed("expected an object at \"" + path + "\", got none");
    }
    return *go;
}

long ScenarioInterpreter::framesFor(double seconds) const {
    double dt = runtime_.options().dt;
    return static_cast<long>(std::ceil(seconds / dt - 1e-9));
}

void ScenarioInterpreter::runFrames(long n) {
    if (!runtime_.booted()) {
        error("frames run only after boot");
    }
    for (long i = 0; i < n; ++i) {
        runtime_.frame();
        if (auto e = engine().takeLoadError()) {
            error("content error: " + *e);
        }
    }
}

int ScenarioInterpreter::run(std::istream& script, std::ostream& err) {
    std::string line;
    int lineNo = 0;
    while (std::getline(script, line)) {
        ++lineNo;
        try {
            Args a = splitLine(line);
            if (a.empty()) {
                continue;
            }
            execute(a);
        } catch (const ExpectationFailed& e) {
            err << file_ << ":" << lineNo << ": " << e.what() << "\n";
            return 1;
        } catch (const ScenarioError& e) {
            err << file_ << ":" << lineNo << ": " << e.what() << "\n";
            return 2;
        } catch (const eng::ContentError& e) {
            err << file_ << ":" << lineNo << ": content error: " << e.what() << "\n";
            return 2;
        } catch (const std::exception& e) {
            err << file_ << ":" << lineNo << ": " << e.what() << "\n";
            return 2;
        }
    }
    return 0;
}

void ScenarioInterpreter::execute(const Args& a) {
    const std::string& cmd = a[0];
    if (cmd == "expect") {
        if (a.size() < 2) {
            error("usage: expect WHAT ...");
        }
        Check c = evaluate(Args(a.begin() + 1, a.end()));
        if (!c.ok) {
            throw ExpectationFailed("expected " + c.expected + ", got " + c.got);
        }
        return;
    }
    if (cmd == "until") {
        // until expect ... within SECONDS: the last "within" is the time limit.
        if (a.size() < 5 || a[1] != "expect" || a[a.size() - 2] != "within") {
            error("usage: until expect ... within SECONDS");
        }
        double limit = parseNumber(a.back());
        Args what(a.begin() + 2, a.end() - 2);
        long maxFrames = framesFor(limit);
        for (long i = 0;; ++i) {
            Check c = evaluate(what);
            if (c.ok) {
                return;
            }
            if (i >= maxFrames) {
                throw ExpectationFailed("expected " + c.expected + " within " + fmt(limit) +
                                        " s, got " + c.got);
            }
            runFrames(1);
        }
    }
    auto it = commands_.find(cmd);
    if (it == commands_.end()) {
        error("unknown command \"" + cmd + "\"");
    }
    it->second(*this, a);
}

Check ScenarioInterpreter::evaluate(const Args& a) {
    auto it = expectations_.find(a[0]);
    if (it == expectations_.end()) {
        error("unknown expectation \"" + a[0] + "\"");
    }
    return it->second(*this, a);
}

void ScenarioInterpreter::registerBuiltins() {
    using SI = ScenarioInterpreter;
    // --- setup -------------------------------------------------------------------------
    addCommand("device", [](SI& si, const Args& a) {
        needArgs(a, 3, 3, "device model|api-level|memory-mb|network|editor VALUE");
        eng::DeviceServices& d = si.engine().device();
        const std::string& what = a[1];
        if (what == "model") {
            d.deviceModel = a[2];
        } else if (what == "api-level") {
            d.apiLevel = static_cast<int>(parseInt(a[2]));
        } else if (what == "memory-mb") {
            d.systemMemoryMb = static_cast<int>(parseInt(a[2]));
        } else if (what == "network") {
            if (a[2] == "none") {
                d.overrideReachability(eng::NetworkReachability::NotReachable);
            } else if (a[2] == "carrier") {
                d.overrideReachability(eng::NetworkReachability::CarrierData);
            } else if (a[2] == "lan") {
                d.overrideReachability(eng::NetworkReachability::LocalAreaNetwork);
            } else {
                error("expected none, carrier or lan, got \"" + a[2] + "\"");
            }
        } else if (what == "editor") {
            d.isEditor = parseBool(a[2]);
        } else {
            error("unknown device setting \"" + what + "\"");
        }
    });
    addCommand("pref", [](SI& si, const Args& a) {
        eng::PrefStore& p = si.engine().prefs();
        if (a.size() == 2 && a[1] == "clear") {
            p.clearAll();
            return;
        }
        needArgs(a, 5, 5, "pref clear | pref set KEY int|float|string VALUE");
        if (a[1] != "set") {
            error("usage: pref clear | pref set KEY int|float|string VALUE");
        }
        if (a[3] == "int") {
            p.setInt(a[2], static_cast<int>(parseInt(a[4])));
        } else if (a[3] == "float") {
            p.setFloat(a[2], static_cast<float>(parseNumber(a[4])));
        } else if (a[3] == "string") {
            p.setString(a[2], a[4]);
        } else {
            error("expected int, float or string, got \"" + a[3] + "\"");
        }
        p.commit();
    });
    addCommand("clock", [](SI& si, const Args& a) {
        needArgs(a, 3, 3, "clock local \"YYYY-MM-DD HH:MM:SS\" | clock local +SECONDS");
        if (a[1] != "local") {
            error("usage: clock local \"YYYY-MM-DD HH:MM:SS\" | clock local +SECONDS");
        }
        eng::Engine& e = si.engine();
        if (!a[2].empty() && a[2][0] == '+') {
            e.device().advanceLocalTime(parseNumber(a[2].substr(1)));
            return;
        }
        auto t = eng::parseLocalDateTime(a[2]);
        if (!t) {
            error("expected a local time \"YYYY-MM-DD HH:MM:SS\", got \"" + a[2] + "\"");
        }
        e.device().setLocalTime(*t, e.clock().realTime);
    });

    // --- driving -------------------------------------------------------------------------
    addCommand("boot", [](SI& si, const Args& a) {
        needArgs(a, 1, 1, "boot");
        if (si.runtime().booted()) {
            error("boot given twice");
        }
        si.runtime().boot();
        si.logCursor_ = eng::Log::lines().size();
        si.runFrames(1);
    });
    addCommand("load", [](SI& si, const Args& a) {
        needArgs(a, 2, 2, "load SCENE");
        if (!si.runtime().booted()) {
            error("load comes after boot");
        }
        si.engine().loadScene(a[1]);
        si.runFrames(1);
    });
    addCommand("frames", [](SI& si, const Args& a) {
        needArgs(a, 2, 2, "frames N");
        long n = parseInt(a[1]);
        if (n < 0) {
            error("expected a frame count of 0 or more");
        }
        si.runFrames(n);
    });
    addCommand("run", [](SI& si, const Args& a) {
        needArgs(a, 2, 2, "run SECONDS");
        double s = parseNumber(a[1]);
        if (s < 0) {
            error("expected a non-negative number of seconds");
        }
        si.runFrames(si.framesFor(s));
    });
    addCommand("press", [](SI& si, const Args& a) {
        needArgs(a, 2, 2, "press PATH");
        eng::GameObject& go = si.requireObject(a[1]);
        auto* b = go.getComponent<eng::Button>();
        if (!b) {
            throw ExpectationFailed("expected a button at \"" + a[1] + "\", got none");
        }
        if (!go.activeInHierarchy()) {
            throw ExpectationFailed("expected an active button at \"" + a[1] +
                                    "\", got an inactive one");
        }
        if (!b->interactable || !b->enabled()) {
            throw ExpectationFailed("expected an interactable button at \"" + a[1] +
                                    "\", got one that is not interactable");
        }
        b->click();
    });
    addCommand("slide", [](SI& si, const Args& a) {
        needArgs(a, 3, 3, "slide PATH VALUE");
        eng::GameObject& go = si.requireObject(a[1]);
        auto* s = go.getComponent<eng::Slider>();
        if (!s) {
            throw ExpectationFailed("expected a slider at \"" + a[1] + "\", got none");
        }
        s->setValue(static_cast<float>(parseNumber(a[2])));
    });
    addCommand("call", [](SI& si, const Args& a) {
        needArgs(a, 3, 4, "call PATH Type.operation [ARG]");
        eng::GameObject& go = si.requireObject(a[1]);
        TypeMember tm = splitTypeMember(a[2]);
        const eng::OpInfo* op = tm.type->op(tm.member);
        if (!op) {
            error(tm.type->name + " has no operation \"" + tm.member + "\"");
        }
        if ((op->arg == eng::ArgKind::None) != (a.size() == 3)) {
            error(a[2] + " takes " + eng::argKindName(op->arg));
        }
        eng::Component* c = componentOf(go, *tm.type);
        if (!c) {
            throw ExpectationFailed("expected a " + tm.type->name + " on \"" + a[1] +
                                    "\", got none");
        }
        op->call(*c, a.size() == 4 ? toArg(a[3], op->arg) : eng::Value{});
    });
    addCommand("set", [](SI& si, const Args& a) {
        needArgs(a, 4, 4, "set PATH Type.field VALUE | set static Type.field VALUE");
        TypeMember tm = splitTypeMember(a[2]);
        std::function<void(const Json&, eng::LoadContext&)> assign;
        if (a[1] == "static") {
            const eng::StaticInfo* s = tm.type->staticField(tm.member);
            if (!s) {
                error(tm.type->name + " has no class-wide field \"" + tm.member + "\"");
            }
            assign = [s](const Json& v, eng::LoadContext& ctx) { s->read(v, ctx, ""); };
        } else {
            eng::GameObject& go = si.requireObject(a[1]);
            const eng::FieldInfo* f = tm.type->field(tm.member);
            if (!f) {
                error(tm.type->name + " has no field \"" + tm.member + "\"");
            }
            eng::Component* c = componentOf(go, *tm.type);
            if (!c) {
                throw ExpectationFailed("expected a " + tm.type->name + " on \"" + a[1] +
                                        "\", got none");
            }
            void* self = tm.type->self(*c);
            assign = [f, self](const Json& v, eng::LoadContext& ctx) { f->read(self, v, ctx, ""); };
        }
        auto attempt = [&](const Json& value) {
            eng::LoadContext ctx;
            ctx.file = "set " + a[2];
            ctx.contentDir = si.engine().config().contentDir;
            ctx.resolvePath = [&si](const std::string& p) { return si.findObject(p); };
            assign(value, ctx);
            for (auto& d : ctx.deferred) {
                d();
            }
        };
        Json value = parseScriptValue(a[3]);
        try {
            attempt(value);
        } catch (const eng::ContentError& e) {
            // A word that reads as a number or boolean may be meant as text.
            if (value.is_string()) {
                error(e.what());
            }
            try {
                attempt(Json(a[3]));
            } catch (const eng::ContentError&) {
                error(e.what());
            }
        }
    });
    addCommand("activate", [](SI& si, const Args& a) {
        needArgs(a, 3, 3, "activate PATH true|false");
        bool on = parseBool(a[2]);
        si.requireObject(a[1]).setActive(on);
    });
    addCommand("place", [](SI& si, const Args& a) {
        if (a.size() != 5 && a.size() != 8) {
            error("usage: place PATH x y z [yaw pitch roll]");
        }
        eng::GameObject& go = si.requireObject(a[1]);
        eng::Vec3 p{static_cast<float>(parseNumber(a[2])), static_cast<float>(parseNumber(a[3])),
                    static_cast<float>(parseNumber(a[4]))};
        go.transform().setPosition(p);
        if (a.size() == 8) {
            float yaw = static_cast<float>(parseNumber(a[5]));
            float pitch = static_cast<float>(parseNumber(a[6]));
            float roll = static_cast<float>(parseNumber(a[7]));
            go.transform().setRotation(eng::Quat::euler(pitch, yaw, roll));
        }
    });
    addCommand("screenshot", [](SI& si, const Args& a) {
        needArgs(a, 2, 2, "screenshot FILE");
        auto& device = si.engine().device();
        if (!device.frameSaveHook) {
            error("screenshot needs a drawn frame: run in a window (without --headless) and "
                  "run a frame first");
        }
        std::filesystem::path file = a[1];
        if (file.is_relative() && !si.engine().config().dataDir.empty()) {
            file = si.engine().config().dataDir / file;
        }
        if (!device.frameSaveHook(file.string())) {
            error("screenshot " + file.string() + " could not be written");
        }
    });
    addCommand("key", [](SI& si, const Args& a) {
        needArgs(a, 2, 2, "key NAME");
        si.engine().input().pressKey(a[1]);
    });
    addCommand("tap", [](SI& si, const Args& a) {
        needArgs(a, 1, 1, "tap");
        si.engine().input().pressPointer();
    });
    addCommand("touches", [](SI& si, const Args& a) {
        std::vector<eng::Touch> touches;
        for (std::size_t i = 1; i < a.size(); ++i) {
            Args f = splitLine(a[i]);
            if (f.size() != 5) {
                error("expected \"PHASE X Y DX DY\" for a finger, got \"" + a[i] + "\"");
            }
            eng::Touch t;
            t.fingerId = static_cast<int>(i - 1);
            static const std::pair<const char*, eng::TouchPhase> phases[] = {
                {"began", eng::TouchPhase::Began},
                {"moved", eng::TouchPhase::Moved},
                {"stationary", eng::TouchPhase::Stationary},
                {"ended", eng::TouchPhase::Ended},
                {"cancelled", eng::TouchPhase::Cancelled}};
            bool found = false;
            for (const auto& [n, p] : phases) {
                if (f[0] == n) {
                    t.phase = p;
                    found = true;
                }
            }
            if (!found) {
                error("expected a touch phase began|moved|stationary|ended|cancelled, got \"" +
                      f[0] + "\"");
            }
            t.position = {static_cast<float>(parseNumber(f[1])),
                          static_cast<float>(parseNumber(f[2]))};
            t.deltaPosition = {static_cast<float>(parseNumber(f[3])),
                               static_cast<float>(parseNumber(f[4]))};
            touches.push_back(t);
        }
        si.engine().input().setTouches(std::move(touches));
    });
    addCommand("axis", [](SI& si, const Args& a) {
        needArgs(a, 3, 3, "axis NAME VALUE");
        si.engine().input().setAxis(a[1], static_cast<float>(parseNumber(a[2])));
    });
    auto firstCollider = [](eng::GameObject& go) { return go.getComponent<eng::Collider>(); };
    addCommand("trigger", [firstCollider](SI& si, const Args& a) {
        needArgs(a, 3, 3, "trigger PATH OTHER");
        eng::GameObject& zone = si.requireObject(a[1]);
        eng::GameObject& other = si.requireObject(a[2]);
        eng::Collider* c = firstCollider(other);
        if (!c) {
            error("\"" + a[2] + "\" has no collider to enter the trigger with");
        }
        si.engine().dispatchTrigger(zone, *c);
    });
    addCommand("collide", [firstCollider](SI& si, const Args& a) {
        needArgs(a, 3, 3, "collide PATH OTHER");
        eng::GameObject& self = si.requireObject(a[1]);
        eng::GameObject& other = si.requireObject(a[2]);
        eng::Collider* otherCollider = firstCollider(other);
        if (!otherCollider) {
            error("\"" + a[2] + "\" has no collider to touch");
        }
        eng::Collider* selfCollider = firstCollider(self);
        eng::Handle<eng::GameObject> otherHandle(other);
        eng::Handle<eng::Collider> selfHandle(selfCollider);
        si.engine().dispatchCollision(
            self,
            eng::Collision{eng::Handle<eng::Collider>(otherCollider), otherHandle, other.name()});
        if (selfHandle && otherHandle) {
            si.engine().dispatchCollision(
                *otherHandle,
                eng::Collision{selfHandle, eng::Handle<eng::GameObject>(self), self.name()});
        }
    });

    // --- checks ----------------------------------------------------------------------------
    addExpectation("scene", [](SI& si, const Args& a) {
        needArgs(a, 2, 2, "expect scene NAME");
        const std::string& name = si.engine().activeScene().name();
        return name == a[1] ? Check::pass()
                            : Check::fail("scene \"" + a[1] + "\"", "scene \"" + name + "\"");
    });
    addExpectation("active", [](SI& si, const Args& a) {
        needArgs(a, 3, 3, "expect active PATH true|false");
        bool want = parseBool(a[2]);
        eng::GameObject* go = si.findObject(a[1]);
        if (!go) {
            return Check::fail("\"" + a[1] + "\" " + (want ? "active" : "inactive"), "no object");
        }
        bool is = go->activeInHierarchy();
        return is == want ? Check::pass()
                          : Check::fail("\"" + a[1] + "\" " + (want ? "active" : "inactive"),
                                        is ? "active" : "inactive");
    });
    addExpectation("exists", [](SI& si, const Args& a) {
        needArgs(a, 3, 3, "expect exists PATH true|false");
        bool want = parseBool(a[2]);
        bool is = si.findObject(a[1]) != nullptr;
        return is == want ? Check::pass()
                          : Check::fail("\"" + a[1] + "\" to " + (want ? "exist" : "not exist"),
                                        is ? "an object" : "no object");
    });
    addExpectation("enabled", [](SI& si, const Args& a) {
        needArgs(a, 4, 4, "expect enabled PATH Type true|false");
        bool want = parseBool(a[3]);
        const eng::TypeInfo* type = eng::TypeRegistry::global().find(a[2]);
        if (!type) {
            error("unknown type \"" + a[2] + "\"");
        }
        eng::GameObject* go = si.findObject(a[1]);
        eng::Component* c = go ? componentOf(*go, *type) : nullptr;
        std::string what = a[2] + " on \"" + a[1] + "\" " + (want ? "enabled" : "disabled");
        if (!c) {
            return Check::fail(what, go ? "no such component" : "no object");
        }
        return c->enabled() == want ? Check::pass()
                                    : Check::fail(what, c->enabled() ? "enabled" : "disabled");
    });
    addExpectation("text", [](SI& si, const Args& a) {
        needArgs(a, 3, 3, "expect text PATH \"TEXT\"");
        eng::GameObject* go = si.findObject(a[1]);
        auto* t = go ? go->getComponent<eng::Text>() : nullptr;
        if (!t) {
            return Check::fail("a text at \"" + a[1] + "\"",
                               go ? "no Text component" : "no object");
        }
        return t->text == a[2] ? Check::pass()
                               : Check::fail("text \"" + a[2] + "\"", "\"" + t->text + "\"");
    });
    addExpectation("interactable", [](SI& si, const Args& a) {
        needArgs(a, 3, 3, "expect interactable PATH true|false");
        bool want = parseBool(a[2]);
        eng::GameObject* go = si.findObject(a[1]);
        auto* b = go ? go->getComponent<eng::Button>() : nullptr;
        if (!b) {
            return Check::fail("a button at \"" + a[1] + "\"", go ? "no Button" : "no object");
        }
        return b->interactable == want
                   ? Check::pass()
                   : Check::fail(std::string(want ? "interactable" : "not interactable"),
                                 b->interactable ? "interactable" : "not interactable");
    });
    addExpectation("field", [](SI& si, const Args& args) {
        Args a = args;
        double tol = takeTolerance(a, 1e-4);
        needArgs(a, 4, 4, "expect field PATH Type.field VALUE [within TOL]");
        TypeMember tm = splitTypeMember(a[2]);
        const eng::FieldInfo* f = tm.type->field(tm.member);
        if (!f) {
            error(tm.type->name + " has no field \"" + tm.member + "\"");
        }
        eng::GameObject* go = si.findObject(a[1]);
        eng::Component* c = go ? componentOf(*go, *tm.type) : nullptr;
        if (!c) {
            return Check::fail(a[2] + " on \"" + a[1] + "\"",
                               go ? "no " + tm.type->name : std::string("no object"));
        }
        Json actual = f->write(tm.type->self(*c));
        Json want = parseScriptValue(a[3]);
        return scriptValueMatches(actual, a[3], tol)
                   ? Check::pass()
                   : Check::fail(a[2] + " " + show(want), show(actual));
    });
    addExpectation("static", [](SI&, const Args& args) {
        Args a = args;
        double tol = takeTolerance(a, 1e-4);
        needArgs(a, 3, 3, "expect static Type.field VALUE [within TOL]");
        TypeMember tm = splitTypeMember(a[1]);
        const eng::StaticInfo* s = tm.type->staticField(tm.member);
        if (!s) {
            error(tm.type->name + " has no class-wide field \"" + tm.member + "\"");
        }
        Json actual = s->write();
        Json want = parseScriptValue(a[2]);
        return scriptValueMatches(actual, a[2], tol)
                   ? Check::pass()
                   : Check::fail(a[1] + " " + show(want), show(actual));
    });
    auto vectorCheck = [](const char* what) {
        return [what](SI& si, const Args& args) {
            Args a = args;
            double tol = takeTolerance(a, 1e-3);
            needArgs(a, 5, 5, "expect position|rotation|scale PATH x y z [within TOL]");
            eng::GameObject* go = si.findObject(a[1]);
            if (!go) {
                return Check::fail(std::string(what) + " of \"" + a[1] + "\"", "no object");
            }
            eng::Vec3 v;
            bool angles = false;
            if (std::string(what) == "position") {
                v = go->transform().position();
            } else if (std::string(what) == "rotation") {
                v = go->transform().eulerAngles();
                angles = true;
            } else {
                v = go->transform().localScale();
            }
            double want[3] = {parseNumber(a[2]), parseNumber(a[3]), parseNumber(a[4])};
            double got[3] = {v.x, v.y, v.z};
            bool ok = true;
            for (int i = 0; i < 3; ++i) {
                double d = angles ? angleDiff(got[i], want[i]) : std::fabs(got[i] - want[i]);
                ok = ok && d <= tol;
            }
            auto three = [](const double* p) {
                return "(" + fmt(p[0]) + ", " + fmt(p[1]) + ", " + fmt(p[2]) + ")";
            };
            return ok ? Check::pass()
                      : Check::fail(std::string(what) + " " + three(want) + " of \"" + a[1] + "\"",
                                    three(got));
        };
    };
    addExpectation("position", vectorCheck("position"));
    addExpectation("rotation", vectorCheck("rotation"));
    addExpectation("scale", vectorCheck("scale"));
    addExpectation("pref", [](SI& si, const Args& a) {
        needArgs(a, 3, 3, "expect pref KEY VALUE|absent");
        auto v = si.engine().prefs().get(a[1]);
        if (a[2] == "absent") {
            return v ? Check::fail("pref " + a[1] + " absent", "a value") : Check::pass();
        }
        if (!v) {
            return Check::fail("pref " + a[1] + " " + a[2], "absent");
        }
        struct Show {
            std::string operator()(int i) const { return std::to_string(i); }
            std::string operator()(float f) const { return fmt(f); }
            std::string operator()(const std::string& s) const { return "\"" + s + "\""; }
        };
        std::string got = std::visit(Show{}, *v);
        bool ok = false;
        if (auto* i = std::get_if<int>(&*v)) {
            char* end = nullptr;
            long want = std::strtol(a[2].c_str(), &end, 10);
            ok = end == a[2].c_str() + a[2].size() && want == *i;
        } else if (auto* f = std::get_if<float>(&*v)) {
            char* end = nullptr;
            double want = std::strtod(a[2].c_str(), &end);
            ok = end == a[2].c_str() + a[2].size() && std::fabs(want - *f) <= 1e-4;
        } else {
            ok = std::get<std::string>(*v) == a[2];
        }
        return ok ? Check::pass() : Check::fail("pref " + a[1] + " " + a[2], got);
    });
    addExpectation("timescale", [](SI& si, const Args& a) {
        needArgs(a, 2, 2, "expect timescale V");
        double want = parseNumber(a[1]);
        double got = si.engine().clock().timeScale;
        return std::fabs(got - want) <= 1e-4 ? Check::pass()
                                             : Check::fail("time scale " + a[1], fmt(got));
    });
    addExpectation("volume", [](SI& si, const Args& a) {
        needArgs(a, 2, 2, "expect volume V");
        double want = parseNumber(a[1]);
        double got = si.engine().audio().listenerVolume();
        return std::fabs(got - want) <= 1e-4 ? Check::pass()
                                             : Check::fail("listener volume " + a[1], fmt(got));
    });
    auto logCheck = [](eng::LogLevel level) {
        return [level](SI& si, const Args& a) {
            needArgs(a, 2, 2, "expect log|log-error \"TEXT\"");
            const auto& lines = eng::Log::lines();
            for (std::size_t i = si.logCursor_; i < lines.size(); ++i) {
                if (lines[i].level == level && lines[i].text.find(a[1]) != std::string::npos) {
                    si.logCursor_ = i + 1;
                    return Check::pass();
                }
            }
            std::string last = lines.empty()
                                   ? "nothing logged"
                                   : "no such line (last line: \"" + lines.back().text + "\")";
            return Check::fail(
                std::string(level == eng::LogLevel::Info ? "a log line" : "an error log line") +
                    " containing \"" + a[1] + "\"",
                last);
        };
    };
    addExpectation("log", logCheck(eng::LogLevel::Info));
    addExpectation("log-error", logCheck(eng::LogLevel::Error));
    addExpectation("no-log", [](SI& si, const Args& a) {
        needArgs(a, 2, 2, "expect no-log \"TEXT\"");
        const auto& lines = eng::Log::lines();
        for (std::size_t i = si.logCursor_; i < lines.size(); ++i) {
            if (lines[i].text.find(a[1]) != std::string::npos) {
                return Check::fail("no log line containing \"" + a[1] + "\"",
                                   "\"" + lines[i].text + "\"");
            }
        }
        return Check::pass();
    });
    addExpectation("url", [](SI& si, const Args& a) {
        needArgs(a, 2, 2, "expect url \"ADDRESS\"");
        const auto& urls = si.engine().device().openedUrls();
        std::string got = urls.empty() ? "no address opened" : "\"" + urls.back() + "\"";
        return !urls.empty() && urls.back() == a[1] ? Check::pass()
                                                    : Check::fail("\"" + a[1] + "\"", got);
    });
    addExpectation("url-contains", [](SI& si, const Args& a) {
        needArgs(a, 2, 2, "expect url-contains \"TEXT\"");
        const auto& urls = si.engine().device().openedUrls();
        std::string got = urls.empty() ? "no address opened" : "\"" + urls.back() + "\"";
        return !urls.empty() && urls.back().find(a[1]) != std::string::npos
                   ? Check::pass()
                   : Check::fail("an address containing \"" + a[1] + "\"", got);
    });
    addExpectation("quit", [](SI& si, const Args& a) {
        needArgs(a, 1, 1, "expect quit");
        return si.engine().device().quitRequested() ? Check::pass()
                                                    : Check::fail("the app to quit", "no quit");
    });
    addExpectation("sounds", [](SI& si, const Args& a) {
        needArgs(a, 3, 3, "expect sounds CLIP N");
        long want = parseInt(a[2]);
        int got = si.engine().audio().playCount(a[1]);
        return got == want ? Check::pass()
                           : Check::fail(a[1] + " played " + a[2] + " times",
                                         std::to_string(got) + " times");
    });
}

} // namespace app
