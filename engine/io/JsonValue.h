#pragma once

// JSON documents read in place: content files (scenes, prefabs) are parsed by simdjson into
// one compact document, and the scene builder and the reflection codecs read its values
// where they lie, with no tree of their own. A JsonValue is a view into its JsonDocument and
// lives no longer than it.
//
//   eng::JsonDocument doc = eng::parseJsonDocument(text);   // throws JsonTextError
//   for (eng::JsonValue e : doc.root().elements()) { ... }
//
// JSON text: a good file is read with simdjson (Debian's libsimdjson-dev); anything simdjson
// refuses goes through the checking parse (nlohmann-json's SAX reader), so every error message
// stays as it was. Scene and prefab files are built straight from simdjson's document: the scene
// builder and the reflection codecs read `eng::JsonValue` (engine/io/JsonValue.h), a view into
// the document, with no tree of their own (`Codec<T>::read(T&, JsonValue, LoadContext&)`;
// `FieldInfo::read(object, value, ctx)`). The place of the value being read is
// `LoadContext::at`, a stack of steps written out as a JSON pointer only for a message;
// references wait in `LoadContext::defer` with their steps and path until the whole file is
// built (`runDeferred`). Fields are read in key order (as a sorted tree gave them before), so
// the first bad key named is the same. simdjson keeps a key given twice; a reader that meets
// one, or any build that fails, asks the document (`JsonDocument::repeatedKey`, the checking
// parse) first, so a repeated key stays the file's first error. A scalar at the deepest level
// allowed (128) is read through the checking parse too (simdjson counts it a level deeper), as
// is an integer beyond 64 bits (a double, as before). Readers given a tree (scenario `set`, the
// F1 overlay's edits, copies of live objects) write it out and read it the same way
// (`eng::jsonDocument`).

#include "engine/io/JsonText.h"
#include "engine/io/PaddedText.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

struct JsonField;

class JsonValue {
public:
    enum class Kind : std::uint8_t { Null, Bool, Int, Unsigned, Double, String, Array, Object };

    Kind kind() const;
    bool isNull() const { return kind() == Kind::Null; }
    bool isBool() const { return kind() == Kind::Bool; }
    bool isString() const { return kind() == Kind::String; }
    bool isArray() const { return kind() == Kind::Array; }
    bool isObject() const { return kind() == Kind::Object; }
    // Written without a fraction or exponent (and within 64 bits).
    bool isInteger() const { return kind() == Kind::Int || kind() == Kind::Unsigned; }
    bool isNumber() const { return isInteger() || kind() == Kind::Double; }

    // Each of these is for a value of its kind only.
    bool getBool() const;
    std::int64_t getInt() const;
    std::uint64_t getUnsigned() const;
    std::string_view getString() const;

    // The elements of an array or the fields of an object (which the reflection codecs read
    // in key order, through LoadContext::SortedFields).
    std::size_t size() const;

    // Storage of a simdjson element or iterator: its document and its place in the tape.
    struct Raw {
        const void* doc = nullptr;
        std::size_t index = 0;
    };

    class ArrayIterator {
    public:
        JsonValue operator*() const;
        ArrayIterator& operator++();
        bool operator==(const ArrayIterator& o) const {
            return at_.doc == o.at_.doc && at_.index == o.at_.index;
        }

    private:
        friend class JsonValue;
        Raw at_;
    };
    struct Elements {
        ArrayIterator first, last;
        ArrayIterator begin() const { return first; }
        ArrayIterator end() const { return last; }
    };
    // For an array only.
    Elements elements() const;

    using Field = JsonField;

    // The value as nlohmann::json makes it: objects keyed in order, numbers without a sign
    // as unsigned. For messages and the few readers that want a tree.
    nlohmann::json toJson() const;

    const Raw& raw() const { return raw_; }
    static JsonValue fromRaw(const Raw& raw) {
        JsonValue v;
        v.raw_ = raw;
        return v;
    }

private:
    Raw raw_;
};

struct JsonField {
    std::string_view key;
    JsonValue value;
};

// A parsed document and the text it was parsed from. Movable; values stay valid across a move.
class JsonDocument {
public:
    JsonDocument();
    ~JsonDocument();
    JsonDocument(JsonDocument&&) noexcept;
    JsonDocument& operator=(JsonDocument&&) noexcept;

    JsonValue root() const;
    // The text as given (without a byte-order mark).
    std::string_view text() const;
    // The strict reader's message for a key given twice in one object, if the text has one.
    // The document holds such an object as it stands, so a reader that meets one, or fails
    // for any other reason, asks here first: a repeated key anywhere is the file's first error.
    std::optional<std::string> repeatedKey() const;

    struct Impl;
    explicit JsonDocument(std::unique_ptr<Impl> impl);

private:
    std::unique_ptr<Impl> impl_;
};

// Parses `text`, refusing what parseJsonText refuses, with its messages, except a repeated
// key (see JsonDocument::repeatedKey). The document refers to the text, which must outlive it.
JsonDocument parseJsonDocument(const PaddedText& text, int maxDepth = kMaxJsonDepth);
// The same for a text the document takes over.
JsonDocument parseJsonDocument(PaddedText&& text, int maxDepth = kMaxJsonDepth);
// The same for a text of any origin, which the document copies.
JsonDocument parseJsonDocument(std::string_view text, int maxDepth = kMaxJsonDepth);

// A document holding `value` (a copy's serialized form, a script's value).
JsonDocument jsonDocument(const nlohmann::json& value);

} // namespace eng
