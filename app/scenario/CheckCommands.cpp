// Checks: the expectations a script asserts with `expect` (and waits for with `until`).
#include "app/scenario/Families.h"
#include "app/scenario/ScriptValues.h"
#include "engine/audio/Audio.h"
#include "engine/io/Device.h"
#include "engine/io/Log.h"
#include "engine/io/PrefStore.h"
#include "engine/ui/UI.h"

#include <cmath>

namespace app::scenario {

namespace {

using SI = ScenarioInterpreter;

// Builds one handler for three expectations. The lambda keeps the pointer and not a copy of the
// text, so `what` must outlive the handler, as a string literal does.
ScenarioInterpreter::Expectation vectorCheck(const char* what) {
    return [what](SI& si, const Args& args) {
        // The arguments arrive const, and takeTolerance needs a list it can change. The exact
        // count of 5 (name, path and three numbers) holds only once an optional `within TOL` has
        // been taken off, so the tolerance has to be read first.
        Args a = args;
        double tol = takeTolerance(a, 1e-3);
        SI::needArgs(a, 5, 5, "expect position|rotation|scale PATH x y z [within TOL]");
        eng::GameObject* go = si.findObject(a[1]);
        if (!go) {
            // A missing object is a failed check and not an exception, which lets `until` wait for
            // the object to appear.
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
        double want[3] = {SI::parseNumber(a[2]), SI::parseNumber(a[3]), SI::parseNumber(a[4])};
        double got[3] = {v.x, v.y, v.z};
        bool ok = true;
        for (int i = 0; i < 3; ++i) {
            // Angles a full turn apart describe the same rotation, yet plain subtraction would
            // report a large difference, so rotations go through angleDiff.
            double d = angles ? angleDiff(got[i], want[i]) : std::fabs(got[i] - want[i]);
            // Each axis is held to the tolerance by itself, not the distance between the points:
            // with a tolerance of 0.1, an offset of 0.09 on all three axes passes although the
            // points lie about 0.156 apart. A difference equal to the tolerance passes, and a NaN
            // fails.
            ok = ok && d <= tol;
        }
        auto three = [](const double* p) {
            return "(" + fmt(p[0]) + ", " + fmt(p[1]) + ", " + fmt(p[2]) + ")";
        };
        return ok ? Check::pass()
                  : Check::fail(std::string(what) + " " + three(want) + " of \"" + a[1] + "\"",
                                three(got));
    };
}

// Finds the next unread line of this level containing the text; lines up to it count as read.
ScenarioInterpreter::Expectation logCheck(eng::LogLevel level) {
    // A match consumes its line and everything before it, whatever the level, so successive checks
    // must name lines in the order they were logged. If A is logged before B, expecting B and then
    // A fails. `log` and `log-error` share the cursor, so a matched error also skips the info
    // lines before it. A miss leaves the cursor alone, and `until` searches the same unread lines
    // again after the next frame.
    return [level](SI& si, const Args& a) {
        SI::needArgs(a, 2, 2, "expect log|log-error \"TEXT\"");
        const auto& lines = eng::Log::lines();
        for (std::size_t i = si.firstUnreadLogLine(); i < lines.size(); ++i) {
            if (lines[i].level == level && lines[i].text.find(a[1]) != std::string::npos) {
                si.markLogRead(i);
                return Check::pass();
            }
        }
        // The line quoted here is the newest in the capture, whatever its level and even if it was
        // already read, so it can contain the wanted text and still not have counted.
        std::string last =
            lines.empty() ? "nothing logged"
                          : "no such line (last line: \"" + std::string(lines.back().text) + "\")";
        return Check::fail(
            std::string(level == eng::LogLevel::Info ? "a log line" : "an error log line") +
                " containing \"" + a[1] + "\"",
            last);
    };
}

// A value against the script's word for it (see scriptValueMatches); `name` says whose.
Check valueAsWritten(const std::string& name, const Json& actual, const std::string& word,
                     double tol) {
    // The word itself is what gets matched; it is parsed separately for the failure message, so
    // that both sides are printed by `show` in the same form.
    return scriptValueMatches(actual, word, tol)
               ? Check::pass()
               : Check::fail(name + " " + show(parseScriptValue(word)), show(actual));
}

// "expect WHAT PATH true|false": the wanted answer.
bool wantedAnswer(const Args& a, const char* usage) {
    // Anything but true or false throws a ScenarioError, so a typing mistake ends the script with
    // exit code 2 and is not taken for an unmet expectation.
    SI::needArgs(a, 3, 3, usage);
    return SI::parseBool(a[2]);
}

// A yes/no property: holds when it is as wanted; else what was wanted and what was found.
Check asWanted(bool want, bool is, const std::string& expected, const char* isTrue,
               const char* isFalse) {
    return is == want ? Check::pass() : Check::fail(expected, is ? isTrue : isFalse);
}

} // namespace

// Builds the table that the interpreter's constructor registers. The handlers follow one division:
// a badly written line throws, while a game state that does not match returns a failing Check.
// `until` depends on this, since it retries failing Checks only. A new handler that throws for
// something that may still come true cannot be waited for.
Family checkFamily() {
    Family f;
    f.expectations = {
        {"scene",
         [](SI& si, const Args& a) {
             SI::needArgs(a, 2, 2, "expect scene NAME");
             const std::string& name = si.engine().activeScene().name();
             return name == a[1] ? Check::pass()
                                 : Check::fail("scene \"" + a[1] + "\"", "scene \"" + name + "\"");
         }},
        {"active",
         [](SI& si, const Args& a) {
             bool want = wantedAnswer(a, "expect active PATH true|false");
             eng::GameObject* go = si.findObject(a[1]);
             if (!go) {
                 // An absent object fails for `false` as well as for `true`: inactive means
                 // present but switched off. A script that wants the object gone uses `exists`.
                 return Check::fail("\"" + a[1] + "\" " + (want ? "active" : "inactive"),
                                    "no object");
             }
             return asWanted(want, go->activeInHierarchy(),
                             "\"" + a[1] + "\" " + (want ? "active" : "inactive"), "active",
                             "inactive");
         }},
        {"exists",
         [](SI& si, const Args& a) {
             bool want = wantedAnswer(a, "expect exists PATH true|false");
             // The lookup finds inactive objects too, so hiding an object does not make `exists
             // PATH false` hold.
             return asWanted(want, si.findObject(a[1]) != nullptr,
                             "\"" + a[1] + "\" to " + (want ? "exist" : "not exist"), "an object",
                             "no object");
         }},
        {"enabled",
         [](SI& si, const Args& a) {
             SI::needArgs(a, 4, 4, "expect enabled PATH Type true|false");
             bool want = SI::parseBool(a[3]);
             const eng::TypeInfo* type = eng::TypeRegistry::global().find(a[2]);
             if (!type) {
                 // An unknown type can only be a mistake in the script, so it throws and ends even
                 // an `until`. A missing object or component may still turn up, so those return a
                 // failed check below.
                 SI::error("unknown type \"" + a[2] + "\"");
             }
             eng::GameObject* go = si.findObject(a[1]);
             eng::Component* c = go ? componentOf(*go, *type) : nullptr;
             std::string what = a[2] + " on \"" + a[1] + "\" " + (want ? "enabled" : "disabled");
             if (!c) {
                 return Check::fail(what, go ? "no such component" : "no object");
             }
             // Only the component's own flag is compared; whether its object is active plays no
             // part in this check.
             return c->enabled() == want ? Check::pass()
                                         : Check::fail(what, c->enabled() ? "enabled" : "disabled");
         }},
        {"text",
         [](SI& si, const Args& a) {
             SI::needArgs(a, 3, 3, "expect text PATH \"TEXT\"");
             eng::GameObject* go = si.findObject(a[1]);
             auto* t = go ? go->getComponent<eng::Text>() : nullptr;
             if (!t) {
                 return Check::fail("a text at \"" + a[1] + "\"",
                                    go ? "no Text component" : "no object");
             }
             // The whole text must be equal, including case and spaces; there is no match on a
             // part of it.
             return t->text == a[2] ? Check::pass()
                                    : Check::fail("text \"" + a[2] + "\"", "\"" + t->text + "\"");
         }},
        {"interactable",
         [](SI& si, const Args& a) {
             bool want = wantedAnswer(a, "expect interactable PATH true|false");
             eng::GameObject* go = si.findObject(a[1]);
             auto* b = go ? go->getComponent<eng::Button>() : nullptr;
             if (!b) {
                 return Check::fail("a button at \"" + a[1] + "\"", go ? "no Button" : "no object");
             }
             // Compares the button's own flag alone, so a button on an inactive object can still
             // pass as interactable.
             return b->interactable == want
                        ? Check::pass()
                        : Check::fail(std::string(want ? "interactable" : "not interactable"),
                                      b->interactable ? "interactable" : "not interactable");
         }},
        {"field",
         [](SI& si, const Args& args) {
             Args a = args;
             // Without `within`, fields get 1e-4, tighter than the 1e-3 of the vector checks. The
             // tolerance comes off before the count: `field P T.f 2 within 0.5` is left with the 4
             // words the next line requires.
             double tol = takeTolerance(a, 1e-4);
             SI::needArgs(a, 4, 4, "expect field PATH Type.field VALUE [within TOL]");
             TypeMember tm = splitTypeMember(a[2]);
             // The member is resolved before the object is looked up, so a wrong name in the
             // script shows up as such and is not hidden behind a missing object.
             const eng::FieldInfo& f = requireField(tm);
             eng::GameObject* go = si.findObject(a[1]);
             eng::Component* c = go ? componentOf(*go, *tm.type) : nullptr;
             if (!c) {
                 return Check::fail(a[2] + " on \"" + a[1] + "\"",
                                    go ? "no " + tm.type->name : std::string("no object"));
             }
             // The field is compared in the form its `write` gives, so one comparison serves
             // fields of different types. `self` turns the component into the pointer that `write`
             // expects.
             return valueAsWritten(a[2], f.write(tm.type->self(*c)), a[3], tol);
         }},
        {"static",
         [](SI&, const Args& args) {
             Args a = args;
             double tol = takeTolerance(a, 1e-4);
             // One word fewer than `field`, as a static member belongs to no object and needs no
             // path.
             SI::needArgs(a, 3, 3, "expect static Type.field VALUE [within TOL]");
             TypeMember tm = splitTypeMember(a[1]);
             return valueAsWritten(a[1], requireStatic(tm).write(), a[2], tol);
         }},
        {"position", vectorCheck("position")},
        {"rotation", vectorCheck("rotation")},
        {"scale", vectorCheck("scale")},
        {"pref",
         [](SI& si, const Args& a) {
             SI::needArgs(a, 3, 3, "expect pref KEY VALUE|absent");
             auto v = si.engine().prefs().get(a[1]);
             // `absent` is tested first, so it asks for a key without a value and never for a
             // string pref holding that word.
             if (a[2] == "absent") {
                 return v ? Check::fail("pref " + a[1] + " absent", "a value") : Check::pass();
             }
             if (!v) {
                 return Check::fail("pref " + a[1] + " " + a[2], "absent");
             }
             // The visitor needs an overload for each type a pref can hold. Strings are shown in
             // quotes, so a message tells the string "5" from the number 5.
             struct Show {
                 std::string operator()(int i) const { return std::to_string(i); }
                 std::string operator()(float f) const { return fmt(f); }
                 std::string operator()(const std::string& s) const { return "\"" + s + "\""; }
             };
             std::string got = std::visit(Show{}, *v);
             bool ok = false;
             // The type of the stored value decides how the script's word is read. An int pref of
             // 3 matches 3 but not 3.0, because strtol stops at the dot and the end test fails. A
             // word that does not fit the type is a failed check here, not a script error as with
             // parseInt.
             if (auto* i = std::get_if<int>(&*v)) {
                 char* end = nullptr;
                 long want = std::strtol(a[2].c_str(), &end, 10);
                 ok = end == a[2].c_str() + a[2].size() && want == *i;
             } else if (auto* f = std::get_if<float>(&*v)) {
                 char* end = nullptr;
                 double want = std::strtod(a[2].c_str(), &end);
                 // The tolerance is needed because a float rarely equals the decimal as written:
                 // 0.1 stored as a float differs from the double 0.1 by about 1.5e-9.
                 ok = end == a[2].c_str() + a[2].size() && std::fabs(want - *f) <= 1e-4;
             } else {
                 ok = std::get<std::string>(*v) == a[2];
             }
             return ok ? Check::pass() : Check::fail("pref " + a[1] + " " + a[2], got);
         }},
        {"timescale",
         [](SI& si, const Args& a) {
             SI::needArgs(a, 2, 2, "expect timescale V");
             double want = SI::parseNumber(a[1]);
             double got = si.engine().clock().timeScale;
             // The tolerance is fixed; unlike `field`, this check accepts no `within`.
             return std::fabs(got - want) <= 1e-4 ? Check::pass()
                                                  : Check::fail("time scale " + a[1], fmt(got));
         }},
        {"volume",
         [](SI& si, const Args& a) {
             SI::needArgs(a, 2, 2, "expect volume V");
             double want = SI::parseNumber(a[1]);
             double got = si.engine().audio().listenerVolume();
             return std::fabs(got - want) <= 1e-4
                        ? Check::pass()
                        : Check::fail("listener volume " + a[1], fmt(got));
         }},
        {"log", logCheck(eng::LogLevel::Info)},
        {"log-error", logCheck(eng::LogLevel::Error)},
        {"no-log",
         [](SI& si, const Args& a) {
             SI::needArgs(a, 2, 2, "expect no-log \"TEXT\"");
             const auto& lines = eng::Log::lines();
             // Looks at unread lines of every level and leaves the cursor where it is, so a later
             // `expect log` can still find them. Lines before the last match are not considered,
             // which makes the result depend on the log checks that ran earlier.
             for (std::size_t i = si.firstUnreadLogLine(); i < lines.size(); ++i) {
                 if (lines[i].text.find(a[1]) != std::string::npos) {
                     return Check::fail("no log line containing \"" + a[1] + "\"",
                                        "\"" + std::string(lines[i].text) + "\"");
                 }
             }
             return Check::pass();
         }},
        {"url",
         [](SI& si, const Args& a) {
             SI::needArgs(a, 2, 2, "expect url \"ADDRESS\"");
             const auto& urls = si.engine().device().openedUrls();
             std::string got = urls.empty() ? "no address opened" : "\"" + urls.back() + "\"";
             // Only the latest address counts, so an earlier one can no longer be checked once
             // another has been opened. The empty test must come first, since back() on an empty
             // list is undefined.
             return !urls.empty() && urls.back() == a[1] ? Check::pass()
                                                         : Check::fail("\"" + a[1] + "\"", got);
         }},
        {"url-contains",
         [](SI& si, const Args& a) {
             SI::needArgs(a, 2, 2, "expect url-contains \"TEXT\"");
             const auto& urls = si.engine().device().openedUrls();
             std::string got = urls.empty() ? "no address opened" : "\"" + urls.back() + "\"";
             // Also limited to the latest address, but part of it is enough, which suits addresses
             // with a portion that varies between runs.
             return !urls.empty() && urls.back().find(a[1]) != std::string::npos
                        ? Check::pass()
                        : Check::fail("an address containing \"" + a[1] + "\"", got);
         }},
        {"focus",
         [](SI& si, const Args& a) {
             SI::needArgs(a, 2, 2, "expect focus none|PATH");
             const auto& hook = si.engine().device().focusHook;
             if (!hook) {
                 // Thrown and not returned, so `until expect focus` does not wait for the hook to
                 // be set: a frame has to run before the line is reached.
                 SI::error("expect focus needs the window's interface: run in a window "
                           "(without --headless) and run a frame first");
             }
             const std::string got = hook();
             // `none` becomes the empty string, the hook's answer when nothing has the focus, so a
             // single comparison covers both forms.
             const std::string want = a[1] == "none" ? "" : a[1];
             return got == want
                        ? Check::pass()
                        : Check::fail(want.empty() ? "no focus" : "the focus on \"" + want + "\"",
                                      got.empty() ? "no focus" : "\"" + got + "\"");
         }},
        {"quit",
         [](SI& si, const Args& a) {
             SI::needArgs(a, 1, 1, "expect quit");
             // Holds as soon as a quit has been requested. The expectation takes no argument, so a
             // script cannot assert the opposite with it.
             return si.engine().device().quitRequested()
                        ? Check::pass()
                        : Check::fail("the app to quit", "no quit");
         }},
        {"sounds",
         [](SI& si, const Args& a) {
             SI::needArgs(a, 3, 3, "expect sounds CLIP N");
             long want = SI::parseInt(a[2]);
             int got = si.engine().audio().playCount(a[1]);
             // The count must match exactly, not just be reached. `until expect sounds CLIP 2`
             // misses its moment if the count goes from 1 to 3 within one frame.
             return got == want ? Check::pass()
                                : Check::fail(a[1] + " played " + a[2] + " times",
                                              std::to_string(got) + " times");
         }},
    };
    return f;
}

} // namespace app::scenario
