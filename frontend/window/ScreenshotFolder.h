// Where the screenshot key (F12) saves: the player's pictures folder of the XDG user
// directories ($XDG_PICTURES_DIR, else XDG_PICTURES_DIR in $XDG_CONFIG_HOME/user-dirs.dirs,
// ~/.config by default) with a "Hauler" folder in it; without one (or one that is the home
// folder itself, as user-dirs writes a folder it switched off) the data folder's
// "screenshots". Files are named by the local date and time.
#pragma once

#include "engine/io/Device.h"

#include <filesystem>
#include <functional>

namespace frontend {

// An environment lookup: the variable's value, or nullptr when it is not set.
using EnvLookup = std::function<const char*(const char*)>;

std::filesystem::path screenshotFolder(const std::filesystem::path& dataDir, const EnvLookup& env);
// The same with the process's environment.
std::filesystem::path screenshotFolder(const std::filesystem::path& dataDir);

// "hauler-YYYY-MM-DD_HH-MM-SS.png" in `folder`, with "-2", "-3", ... before the extension
// when a file of that name is already there (two shots in one second).
std::filesystem::path screenshotFile(const std::filesystem::path& folder,
                                     const eng::LocalDateTime& when);

} // namespace frontend
