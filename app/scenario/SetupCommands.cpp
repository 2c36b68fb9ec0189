// Setup commands: the device, the stored preferences and the local clock, as a script sets
// them before (or between) frames.
#include "app/scenario/Families.h"
#include "engine/io/Device.h"
#include "engine/io/PrefStore.h"

namespace app::scenario {

using SI = ScenarioInterpreter;

// The handlers capture nothing and fetch the engine from the interpreter when they run, so the
// table can be built without an engine. The expectations list stays empty, as this family only
// changes state.
Family setupFamily() {
    Family f;
    f.commands = {
        {"device",
         [](SI& si, const Args& a) {
             // The command word itself is a[0] and counts, so "device network lan" makes the
             // three.
             SI::needArgs(a, 3, 3, "device model|api-level|memory-mb|network|editor VALUE");
             // Held by reference: the assignments below change the engine's own device services,
             // not a copy.
             eng::DeviceServices& d = si.engine().device();
             const std::string& what = a[1];
             if (what == "model") {
                 d.deviceModel = a[2];
             } else if (what == "api-level") {
                 d.apiLevel = static_cast<int>(SI::parseInt(a[2]));
             } else if (what == "memory-mb") {
                 d.systemMemoryMb = static_cast<int>(SI::parseInt(a[2]));
             } else if (what == "network") {
                 // Unlike the plain fields around it, the network is set through an override call,
                 // and only these three words are accepted.
                 if (a[2] == "none") {
                     d.overrideReachability(eng::NetworkReachability::NotReachable);
                 } else if (a[2] == "carrier") {
                     d.overrideReachability(eng::NetworkReachability::CarrierData);
                 } else if (a[2] == "lan") {
                     d.overrideReachability(eng::NetworkReachability::LocalAreaNetwork);
                 } else {
                     SI::error("expected none, carrier or lan, got \"" + a[2] + "\"");
                 }
             } else if (what == "editor") {
                 d.isEditor = SI::parseBool(a[2]);
             } else {
                 SI::error("unknown device setting \"" + what + "\"");
             }
         }},
        {"pref",
         [](SI& si, const Args& a) {
             eng::PrefStore& p = si.engine().prefs();
             // The two-word form has to be handled before the count check below, which asks for
             // exactly five words. "pref clear now" does not match here and is refused there.
             if (a.size() == 2 && a[1] == "clear") {
                 p.clearAll();
                 return;
             }
             SI::needArgs(a, 5, 5, "pref clear | pref set KEY int|float|string VALUE");
             if (a[1] != "set") {
                 SI::error("usage: pref clear | pref set KEY int|float|string VALUE");
             }
             // The type word picks the setter, because the value arrives as text: "pref set lives
             // int 3" stores the integer 3, and with string it would store the text "3".
             if (a[3] == "int") {
                 p.setInt(a[2], static_cast<int>(SI::parseInt(a[4])));
             } else if (a[3] == "float") {
                 p.setFloat(a[2], static_cast<float>(SI::parseNumber(a[4])));
             } else if (a[3] == "string") {
                 p.setString(a[2], a[4]);
             } else {
                 SI::error("expected int, float or string, got \"" + a[3] + "\"");
             }
             // Reached once a setter has run, so each pref set line is committed on its own rather
             // than batched with later ones.
             p.commit();
         }},
        {"clock",
         [](SI& si, const Args& a) {
             SI::needArgs(a, 3, 3, "clock local \"YYYY-MM-DD HH:MM:SS\" | clock local +SECONDS");
             if (a[1] != "local") {
                 SI::error("usage: clock local \"YYYY-MM-DD HH:MM:SS\" | clock local +SECONDS");
             }
             eng::Engine& e = si.engine();
             // A leading plus selects the relative form: "+90" loses its sign and moves the local
             // time on by 90 seconds. An empty value skips this branch and is left to the date
             // parser.
             if (!a[2].empty() && a[2][0] == '+') {
                 e.device().advanceLocalTime(SI::parseNumber(a[2].substr(1)));
                 return;
             }
             // The result is tested before use, so a malformed date is reported with the text as
             // written and the device keeps its time.
             auto t = eng::parseLocalDateTime(a[2]);
             if (!t) {
                 SI::error("expected a local time \"YYYY-MM-DD HH:MM:SS\", got \"" + a[2] + "\"");
             }
             // The engine's realTime is read as the command runs and handed over together with the
             // parsed time.
             e.device().setLocalTime(*t, e.clock().realTime);
         }},

    };
    return f;
}

} // namespace app::scenario
