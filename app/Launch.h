// Running the game once its command line is read, shared by the executable
// (app/main.cpp) and its window frontend (app/WindowRun.cpp), which the executable
// loads only when it opens a window.
#pragma once

#include "app/Options.h"
#include "app/Runtime.h"

#include <optional>
#include <string>

namespace app {

// Reads the scenario before anything starts: a missing script, a directory or a FIFO is
// a clear error, never a run of nothing. False (with the message printed) when it cannot.
bool readScript(const Options& options, std::optional<std::string>& text);

// The run the options ask for: the scenario (when one was read), the autoplay or the
// plain game. `measured`: frames last as long as they really took (a window without --dt).
int runPrepared(Runtime& runtime, const Options& options,
                const std::optional<std::string>& scriptText, bool measured);

// The entry point of the window frontend: the whole windowed run, its exit code.
using RunWindowedFn = int (*)(const Options& options);
inline constexpr const char* kRunWindowedSymbol = "hauler_run_windowed";

} // namespace app
