#pragma once

// Opening the files the game reads and appends to, so that whatever sits at the path cannot
// hang or fool it: a FIFO would block an ordinary open until a writer comes, and a directory
// or device is not a file. Both helpers open without blocking, then require a regular file.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

// The whole file, or nothing with the reason in `whyNot` ("is not a regular file", "cannot be
// read: <system error>"). A missing file is a reason too ("does not exist"). `room` is capacity
// to leave after the text, for what a reader appends (a parser's padding).
std::optional<std::string> readRegularFile(const std::filesystem::path& file, std::string& whyNot,
                                           std::size_t room = 0);

// Whether `file` is a regular file that holds exactly `bytes` (read and compared a piece at a
// time, nothing kept); false when it differs or cannot be read.
bool regularFileHolds(const std::filesystem::path& file, std::string_view bytes);

// A descriptor open for appending (created if missing, 0644), or -1 with the reason in
// `whyNot`. The caller owns the descriptor.
int openRegularForAppend(const std::filesystem::path& file, std::string& whyNot);

// Replaces `file` with `bytes`, or leaves it as it was and returns false with the reason in
// `whyNot`. The bytes go to a temporary file in the same folder that is renamed over `file` only
// once every write, the flush to disk and the close succeeded, so a full disk, an error or the
// game being killed half-way never leaves a partial file under the name (a killed write leaves
// its ".<name>.XXXXXX" temporary beside it). Something other than a regular file at the path (a
// FIFO, a device, a directory) is refused, never opened.
bool replaceRegularFile(const std::filesystem::path& file, std::string_view bytes,
                        std::string& whyNot);

// A free name beside `file` for keeping a bad copy: "<file>.corrupt-YYYYmmdd-HHMMSS" (local
// time), with "-N" added if that name is taken.
std::filesystem::path quarantineName(const std::filesystem::path& file);

// Renames `file` to quarantineName(file) and returns the new path, or nothing with the reason
// in `problem`.
std::optional<std::filesystem::path> moveAside(const std::filesystem::path& file,
                                               std::string& problem);

} // namespace eng
