#pragma once

// JSON text as the game reads it from files: content (scenes, prefabs, build list) and the
// player's data (consent, ad settings). Stricter than the JSON library's own parse, because a
// file that parses there can still crash or mislead the game:
// - nesting deeper than kMaxJsonDepth arrays/objects is refused before anything recurses;
// - a key that appears twice in one object is refused (the library keeps the last silently);
// - a number beyond a double's range (1e400) is refused with its place, like any other error.
// Every failure is a JsonTextError whose text starts with the place: "line L, column C: ..."
// for the text itself, or "at /json/pointer: ..." for a duplicate key.

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

namespace eng {

// Deep enough for any file the game writes (a scene nests objects 2 levels per child).
inline constexpr int kMaxJsonDepth = 128;

class JsonTextError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The text is good JSON but for a key given twice in one object ("at /json/pointer: ...").
class JsonRepeatedKeyError : public JsonTextError {
public:
    using JsonTextError::JsonTextError;
};

// Parses one JSON document. A UTF-8 byte-order mark at the start is skipped.
nlohmann::json parseJsonText(std::string_view text, int maxDepth = kMaxJsonDepth);

// The strict reader alone (a byte-order mark is not skipped): the document as the library's
// own parser makes it, or the error parseJsonText reports.
nlohmann::json parseJsonTextStrictly(std::string_view text, int maxDepth = kMaxJsonDepth);

// The type and at most `maxChars` characters of the value, for error messages. Costs at most
// `maxChars` of work however large or deep the value is.
std::string jsonExcerpt(const nlohmann::json& value, std::size_t maxChars = 60);
// The same without the type: at most `maxChars` characters of the value's JSON text.
std::string jsonSnippet(const nlohmann::json& value, std::size_t maxChars = 60);

// The first place in `text` where arrays/objects nest deeper than `maxDepth`, as
// "line L, column C: ...", or empty. Strings are skipped; the text need not be valid JSON.
std::string findTooDeepNesting(std::string_view text, int maxDepth);

} // namespace eng
