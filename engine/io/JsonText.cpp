/*
 * Turns JSON text into a tree, or throws an error that says where the text went wrong. The quick
 * route parses with simdjson and converts the result; a repeated key sends the text to the strict
 * route, which scans the nesting depth first and then feeds SAX events to a builder. The builder
 * tracks the open containers, so it can name a repeated key by its path, while other faults carry
 * a byte offset that is turned into line and column. The excerpt functions go the other way,
 * writing a bounded piece of a tree for messages.
 */
#include "engine/io/JsonText.h"

#include "engine/io/JsonDom.h"

#include <vector>

namespace eng {

namespace {

using Json = nlohmann::json;

std::string placeOf(std::string_view text, std::size_t offset) {
    std::size_t line = 1;
    std::size_t column = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// One JSON pointer token, escaped as RFC 6901 asks.
std::string pointerToken(const std::string& key) {
    std::string out;
    for (const char c : key) {
        // Escaping one character at a time keeps the tilde of a new "~1" from being escaped again:
        // "a/b~c" becomes "a~1b~0c".
        out += c == '~' ? std::string("~0") : c == '/' ? std::string("~1") : std::string(1, c);
    }
    return out;
}

// Builds the document as the library's own parser would, refusing duplicate keys and keeping
// what a good message needs.
class Builder final : public nlohmann::json_sax<Json> {
public:
    explicit Builder(Json& root) : root_(root) {}

    bool null() override { return place(Json(nullptr)); }
    bool boolean(bool v) override { return place(Json(v)); }
    bool number_integer(number_integer_t v) override { return place(Json(v)); }
    bool number_unsigned(number_unsigned_t v) override { return place(Json(v)); }
    bool number_float(number_float_t v, const string_t&) override { return place(Json(v)); }
    bool string(string_t& v) override { return place(Json(std::move(v))); }
    bool binary(binary_t& v) override { return place(Json::binary(std::move(v))); }
    bool start_object(std::size_t) override { return open(Json::object()); }
    bool start_array(std::size_t) override { return open(Json::array()); }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }

    bool key(string_t& k) override {
        Json& object = *stack_.back();
        if (object.contains(k)) {
            error_ = "at " + pointer() + "/" + pointerToken(k) + ": the key \"" + k +
                     "\" appears twice in one object";
            return false;
        }
        keys_.back() = k;
        // Inserts a null member now, which the next value event overwrites through slot_.
        slot_ = &object[k];
        return true;
    }

    bool parse_error(std::size_t position, const std::string& token,
                     const nlohmann::detail::exception& e) override {
        // `position` counts the characters read, the offending one included.
        errorOffset_ = position > 0 ? position - 1 : 0;
        if (e.id == 406) {
            // The library reports this as an out_of_range exception without a place.
            error_ = "number out of range: " + token;
            return false;
        }
        // "[json.exception.parse_error.101] parse error at line 1, column 2: syntax error..."
        // keeps what follows the library's own place, which counts a newline oddly.
        std::string what = e.what();
        // The example above is cut down to "syntax error..."; a message without this pattern is
        // kept whole.
        if (const std::size_t at = what.find(", column "); at != std::string::npos) {
            if (const std::size_t colon = what.find(": ", at); colon != std::string::npos) {
                what.erase(0, colon + 2);
            }
        }
        error_ = std::move(what);
        return false;
    }

    // Empty when the parse succeeded.
    const std::string& error() const { return error_; }
    // Where a text error is, as a byte offset; npos for errors placed by a pointer.
    std::size_t errorOffset() const { return errorOffset_; }

private:
    // Puts a finished value where the parse stands: the root, the end of the innermost array, or
    // the member that key() prepared. Returning true lets the parse go on.
    bool place(Json&& value) {
        if (stack_.empty()) {
            root_ = std::move(value);
        } else if (stack_.back()->is_array()) {
            stack_.back()->push_back(std::move(value));
        } else {
            *slot_ = std::move(value);
        }
        return true;
    }

    bool open(Json&& container) {
        // The container must be moved into the tree before its address is taken, because later
        // events fill it there.
        Json* where = nullptr;
        if (stack_.empty()) {
            root_ = std::move(container);
            where = &root_;
        } else if (stack_.back()->is_array()) {
            stack_.back()->push_back(std::move(container));
            where = &stack_.back()->back();
        } else {
            *slot_ = std::move(container);
            where = slot_;
        }
        stack_.push_back(where);
        keys_.emplace_back();
        return true;
    }

    bool close() {
        stack_.pop_back();
        keys_.pop_back();
        return true;
    }

    // The path to the innermost open container, whose own key the caller appends. An array's step
    // is its last index, since the open child was pushed last. For {"a":[{},{"b":1,"b":2}]} this
    // gives "/a/1", and the error reads "at /a/1/b".
    std::string pointer() const {
        std::string out;
        for (std::size_t i = 0; i + 1 < stack_.size(); ++i) {
            out += "/" + (stack_[i]->is_array() ? std::to_string(stack_[i]->size() - 1)
                                                : pointerToken(keys_[i]));
        }
        return out;
    }

    Json& root_;
    // Open containers, outermost first. Only the innermost one grows, so a reallocating array
    // never moves a container still listed here.
    std::vector<Json*> stack_;
    // Runs parallel to stack_: the latest key of each open object, and an unused empty string for
    // each array.
    std::vector<std::string> keys_;
    // Valid only from a key to the value that follows it; every later member sets it afresh.
    Json* slot_ = nullptr;
    std::string error_;
    std::size_t errorOffset_ = std::string::npos;
};

// Appends JSON text until `out` reaches `limit`. It may overshoot, so the caller trims the result.
void excerptInto(const Json& v, std::string& out, std::size_t limit) {
    if (out.size() >= limit) {
        return;
    }
    if (v.is_array() || v.is_object()) {
        const bool array = v.is_array();
        out += array ? '[' : '{';
        bool first = true;
        for (auto it = v.begin(); it != v.end() && out.size() < limit; ++it) {
            if (!first) {
                out += ',';
            }
            first = false;
            if (!array) {
                out += Json(it.key()).dump() + ':';
            }
            excerptInto(*it, out, limit);
        }
        out += array ? ']' : '}';
        return;
    }
    // Cutting before dump() avoids escaping a huge string in full. The cut may split a UTF-8
    // sequence, which the replace handler substitutes where the default would throw.
    if (v.is_string() && v.get_ref<const std::string&>().size() > limit) {
        out += Json(v.get_ref<const std::string&>().substr(0, limit))
                   .dump(-1, ' ', false, Json::error_handler_t::replace);
        return;
    }
    out += v.dump(-1, ' ', false, Json::error_handler_t::replace);
}

} // namespace

std::string findTooDeepNesting(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                // Steps over the escaped character, so that \" does not end the string.
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) {
                return placeOf(text, i) + ": nesting deeper than " + std::to_string(maxDepth) +
                       " levels of arrays and objects";
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return {};
}

nlohmann::json parseJsonTextStrictly(std::string_view text, int maxDepth) {
    if (std::string tooDeep = findTooDeepNesting(text, maxDepth); !tooDeep.empty()) {
        throw JsonTextError(tooDeep);
    }
    Json root;
    Builder builder(root);
    if (!Json::sax_parse(text, &builder) || !builder.error().empty()) {
        // parse_error() always sets an offset, so npos here can only mean that key() refused a
        // repeat.
        if (builder.errorOffset() == std::string::npos) {
            throw JsonRepeatedKeyError(builder.error());
        }
        // The library's own text of a syntax error already names line and column.
        const std::string& e = builder.error();
        throw JsonTextError(
            e.starts_with("line ") ? e : placeOf(text, builder.errorOffset()) + ": " + e);
    }
    return root;
}

nlohmann::json parseJsonText(std::string_view text, int maxDepth) {
    // The usual case, a good file, read quickly; a repeated key goes to the strict reader,
    // which names it.
    const JsonDocument doc = parseJsonDocument(text, maxDepth);
    Json out;
    // The conversion fails only on a repeated key, and its partial tree is dropped. doc.text() has
    // no byte-order mark, so the strict reader starts at the JSON itself.
    if (!jsondom::toJson(jsondom::element(doc.root()), out)) {
        return parseJsonTextStrictly(doc.text(), maxDepth);
    }
    return out;
}

std::string jsonSnippet(const nlohmann::json& value, std::size_t maxChars) {
    std::string text;
    // One character beyond the maximum shows whether anything was cut: with 60, a text of 61 or
    // more keeps its first 57 and gains "...".
    excerptInto(value, text, maxChars + 1);
    if (text.size() > maxChars) {
        text = text.substr(0, maxChars > 3 ? maxChars - 3 : 0) + "...";
    }
    return text;
}

std::string jsonExcerpt(const nlohmann::json& value, std::size_t maxChars) {
    return std::string(value.type_name()) + " " + jsonSnippet(value, maxChars);
}

} // namespace eng
