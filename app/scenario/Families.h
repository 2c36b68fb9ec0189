// The scenario interpreter's built-in commands, one family per file. A family is a table of
// the command words and expectation names it answers; the interpreter takes every family's
// table at start, then each module adds its own. A new built-in goes into its family's table.
#pragma once

#include "app/Scenario.h"

#include <string>
#include <utility>
#include <vector>

namespace app::scenario {

struct Family {
    std::vector<std::pair<std::string, ScenarioInterpreter::Command>> commands;
    std::vector<std::pair<std::string, ScenarioInterpreter::Expectation>> expectations;
};

// device, pref, clock
Family setupFamily();
// boot, load, frames, run, press, slide, call, set, activate, place, key, tap, touches, axis,
// trigger, collide, screenshot
Family drivingFamily();
// every `expect` name: scene, active, exists, field, static, position, log, url, ...
Family checkFamily();
// expect on-screen, facing: what a camera shows
Family viewFamily();

} // namespace app::scenario
