#pragma once
// The desktop side of the analytics service: what the headless runner, the scenario interpreter
// and tests decide for the emulated device, and the joins they need. Every function is thread
// safe.

#include "platform/analytics/Analytics.h"

#include <filesystem>

namespace analytics::host {

// Where the event log and crash reports go (the game's data directory). Empty: nowhere.
void setDataDirectory(std::filesystem::path directory);
std::filesystem::path dataDirectory();

// What the next dependency checks report (`analytics available|unavailable`). Default Available.
void setDependencyStatus(DependencyStatus status);

// While held, dependency checks that are asked for do not start: they wait until the hold is
// released, and then run on their worker threads as usual. Lets a test or script look at the
// moment between a check's start and its completion.
void holdChecks(bool hold);

// Blocks until every dependency check started so far has run its completion (and any check that
// a completion started). Not from inside a completion. Call before shutdown, since completions
// may refer to the game's objects.
void waitUntilIdle();

// Back to a fresh run: releases held checks, waits for the checks, switches collection and crash
// reporting off, forgets the last check, and restores the default status and an empty data
// directory.
void reset();

} // namespace analytics::host
