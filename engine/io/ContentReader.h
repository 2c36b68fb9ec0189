// Reads the files of the content directory (content/...): their text, or their JSON parsed
// into a document. The texts of stored objects, made again and again during play, are kept by
// path once they have parsed (a later read parses the kept text again rather than keeping a
// parsed form). Scene documents are kept by path with their text: a scene loaded again is
// compared with the file on disk and parsed again only when the file no longer holds that text.
#pragma once

#include "engine/io/JsonValue.h"
#include "engine/io/PaddedText.h"

#include <filesystem>
#include <map>
#include <stdexcept>

namespace eng {

// A content error: names the file, the JSON pointer and what was expected.
class ContentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ContentReader {
public:
    explicit ContentReader(std::filesystem::path contentDir) : dir_(std::move(contentDir)) {}

    const std::filesystem::path& dir() const { return dir_; }
    // The text of a content file, read from disk; ContentError when it cannot be read.
    PaddedText readText(const std::filesystem::path& relativePath) const;
    // A content file parsed; ContentError naming the file when it is not JSON. With
    // `keepText` its text is kept by path once it has parsed; otherwise the document holds
    // the text and both go when it does.
    JsonDocument document(const std::filesystem::path& relativePath, bool keepText);
    // A content file parsed, kept by path while the file holds the same bytes (the next call
    // reads the file to compare it, and parses it again only when it changed); ContentError
    // naming the file when it is not JSON. The reference lasts until the next call for the
    // same path.
    const JsonDocument& keptDocument(const std::filesystem::path& relativePath);

private:
    std::filesystem::path dir_;
    std::map<std::filesystem::path, PaddedText> texts_;
    std::map<std::filesystem::path, JsonDocument> documents_;
};

} // namespace eng
