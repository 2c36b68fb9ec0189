/*
 * Reads files below the content directory and turns read and parse failures into ContentError with
 * the full path. Both document calls read through readText(), but one can keep the text and the
 * other keeps the parsed document, in separate maps.
 */
#include "engine/io/ContentReader.h"

#include "engine/io/DataFiles.h"
#include "engine/io/JsonText.h"

namespace eng {

PaddedText ContentReader::readText(const std::filesystem::path& relativePath) const {
    const std::filesystem::path file = dir_ / relativePath;
    std::string whyNot;
    std::optional<std::string> text = readRegularFile(file, whyNot, kJsonPadding);
    if (!text) {
        throw ContentError(file.string() + ": cannot be read (" + whyNot + ")");
    }
    return PaddedText(std::move(*text));
}

JsonDocument ContentReader::document(const std::filesystem::path& relativePath, bool keepText) {
    try {
        if (!keepText) {
            return parseJsonDocument(readText(relativePath));
        }
        // A kept text is used without looking at the disk, so a later change to the file is not
        // seen here.
        auto it = texts_.find(relativePath);
        if (it == texts_.end()) {
            it = texts_.emplace(relativePath, readText(relativePath)).first;
        }
        return parseJsonDocument(it->second);
    } catch (const JsonTextError& e) {
        // Kept only once it has parsed: a file put right is read again.
        texts_.erase(relativePath);
        throw ContentError((dir_ / relativePath).string() + ": malformed JSON: " + e.what());
    }
}

const JsonDocument& ContentReader::keptDocument(const std::filesystem::path& relativePath) {
    auto it = documents_.find(relativePath);
    if (it != documents_.end()) {
        // The comparison needs the document's own text unchanged, byte for byte.
        if (regularFileHolds(dir_ / relativePath, it->second.text())) {
            return it->second;
        }
        // Gone before the new text is read, so that the two are never held together.
        documents_.erase(it);
    }
    try {
        // Parsing comes before the insertion, so a malformed file leaves no entry and the next
        // call reads it afresh.
        return documents_.emplace(relativePath, parseJsonDocument(readText(relativePath)))
            .first->second;
    } catch (const JsonTextError& e) {
        throw ContentError((dir_ / relativePath).string() + ": malformed JSON: " + e.what());
    }
}

} // namespace eng
