#include "engine/io/JsonValue.h"

#include "engine/io/JsonDom.h"

namespace eng {

using jsondom::element;
using jsondom::value;
using simdjson::dom::element_type;

namespace jsondom {

bool toJson(simdjson::dom::element e, nlohmann::json& out) {
    using Json = nlohmann::json;
    switch (e.type()) {
    case element_type::ARRAY: {
        out = Json::array();
        auto& items = out.get_ref<Json::array_t&>();
        bool unique = true;
        for (simdjson::dom::element item : jsondom::arrayOf(e)) {
            items.emplace_back();
            unique = toJson(item, items.back()) && unique;
        }
        return unique;
    }
    case element_type::OBJECT: {
        out = Json::object();
        auto& fields = out.get_ref<Json::object_t&>();
        bool unique = true;
        for (simdjson::dom::key_value_pair field : jsondom::objectOf(e)) {
            auto [it, fresh] = fields.try_emplace(std::string(field.key));
            if (fresh) {
                unique = toJson(field.value, it->second) && unique;
            } else {
                unique = false;
            }
        }
        return unique;
    }
    case element_type::INT64: {
        const std::int64_t v = e.get_int64().value_unsafe();
        out = v < 0 ? Json(v) : Json(static_cast<std::uint64_t>(v));
        return true;
    }
    case element_type::UINT64:
        out = e.get_uint64().value_unsafe();
        return true;
    case element_type::DOUBLE:
        out = e.get_double().value_unsafe();
        return true;
    case element_type::STRING:
        out = std::string(e.get_string().value_unsafe());
        return true;
    case element_type::BOOL:
        out = e.get_bool().value_unsafe();
        return true;
    case element_type::NULL_VALUE:
        out = nullptr;
        return true;
    }
    return true;
}

} // namespace jsondom

JsonValue::Kind JsonValue::kind() const {
    switch (element(*this).type()) {
    case element_type::ARRAY:
        return Kind::Array;
    case element_type::OBJECT:
        return Kind::Object;
    case element_type::INT64:
        return Kind::Int;
    case element_type::UINT64:
        return Kind::Unsigned;
    case element_type::DOUBLE:
        return Kind::Double;
    case element_type::STRING:
        return Kind::String;
    case element_type::BOOL:
        return Kind::Bool;
    case element_type::NULL_VALUE:
        return Kind::Null;
    }
    return Kind::Null;
}

bool JsonValue::getBool() const {
    return element(*this).get_bool().value_unsafe();
}

std::int64_t JsonValue::getInt() const {
    return element(*this).get_int64().value_unsafe();
}

std::uint64_t JsonValue::getUnsigned() const {
    return element(*this).get_uint64().value_unsafe();
}

std::string_view JsonValue::getString() const {
    return element(*this).get_string().value_unsafe();
}

std::size_t JsonValue::size() const {
    const simdjson::dom::element e = element(*this);
    return e.is_array() ? jsondom::arrayOf(e).size() : jsondom::objectOf(e).size();
}

JsonValue JsonValue::ArrayIterator::operator*() const {
    return value(*std::bit_cast<simdjson::dom::array::iterator>(at_));
}

JsonValue::ArrayIterator& JsonValue::ArrayIterator::operator++() {
    auto it = std::bit_cast<simdjson::dom::array::iterator>(at_);
    ++it;
    at_ = std::bit_cast<Raw>(it);
    return *this;
}

JsonValue::Elements JsonValue::elements() const {
    const simdjson::dom::array a = jsondom::arrayOf(element(*this));
    Elements out;
    out.first.at_ = std::bit_cast<Raw>(a.begin());
    out.last.at_ = std::bit_cast<Raw>(a.end());
    return out;
}

nlohmann::json JsonValue::toJson() const {
    nlohmann::json out;
    jsondom::toJson(element(*this), out);
    return out;
}

// --- documents ------------------------------------------------------------------------------

struct JsonDocument::Impl {
    // The text parsed, when the document keeps its own copy.
    PaddedText copy;
    // What the strict reader made of a text simdjson refused, written out again.
    PaddedText rewritten;
    std::string_view text;
    // The tape alone: the parser's structural index goes as soon as the parse is done.
    simdjson::dom::document dom;
    simdjson::dom::element root;
};

JsonDocument::JsonDocument() = default;
JsonDocument::JsonDocument(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
JsonDocument::~JsonDocument() = default;
JsonDocument::JsonDocument(JsonDocument&&) noexcept = default;
JsonDocument& JsonDocument::operator=(JsonDocument&&) noexcept = default;

JsonValue JsonDocument::root() const {
    return value(impl_->root);
}

std::string_view JsonDocument::text() const {
    return impl_->text;
}

std::optional<std::string> JsonDocument::repeatedKey() const {
    try {
        parseJsonTextStrictly(impl_->text);
    } catch (const JsonRepeatedKeyError& e) {
        return std::string(e.what());
    } catch (const JsonTextError&) {
        // Not about keys: the reader's own message stands.
    }
    return std::nullopt;
}

namespace {

// Parses `padded` (its text and the padding after it) in place; false when simdjson refuses it.
bool parseInPlace(JsonDocument::Impl& doc, const PaddedText& padded, std::size_t skip,
                  int maxDepth) {
    const std::string_view text = padded.text().substr(skip);
    simdjson::dom::parser parser;
    if (parser.allocate(std::max<std::size_t>(text.size(), 1),
                        static_cast<std::size_t>(maxDepth)) != simdjson::SUCCESS) {
        return false;
    }
    return parser.parse_into_document(doc.dom, text.data(), text.size(), false).get(doc.root) ==
           simdjson::SUCCESS;
}

std::size_t byteOrderMark(std::string_view text) {
    return text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
}

JsonDocument parseInto(std::unique_ptr<JsonDocument::Impl> doc, const PaddedText& text,
                       int maxDepth) {
    const std::size_t skip = byteOrderMark(text.text());
    doc->text = text.text().substr(skip);
    // simdjson counts a scalar as one level deeper than its array or object, so at maxDepth
    // it refuses a scalar at the deepest allowed level, never a text nested too deep.
    if (!parseInPlace(*doc, text, skip, maxDepth)) {
        // Refused: the strict reader names the fault, or reads what simdjson cannot (an
        // integer beyond 64 bits, a scalar at the deepest level), which is then parsed again
        // as the strict reader writes it out.
        doc->rewritten = PaddedText(parseJsonTextStrictly(doc->text, maxDepth).dump());
        if (!parseInPlace(*doc, doc->rewritten, 0, maxDepth + 1)) {
            throw JsonTextError("the text cannot be read in place");
        }
    }
    return JsonDocument(std::move(doc));
}

} // namespace

JsonDocument parseJsonDocument(const PaddedText& text, int maxDepth) {
    return parseInto(std::make_unique<JsonDocument::Impl>(), text, maxDepth);
}

JsonDocument parseJsonDocument(PaddedText&& text, int maxDepth) {
    auto doc = std::make_unique<JsonDocument::Impl>();
    doc->copy = std::move(text);
    const PaddedText& copy = doc->copy;
    return parseInto(std::move(doc), copy, maxDepth);
}

JsonDocument parseJsonDocument(std::string_view text, int maxDepth) {
    auto doc = std::make_unique<JsonDocument::Impl>();
    doc->copy = PaddedText(std::string(text));
    const PaddedText& copy = doc->copy;
    return parseInto(std::move(doc), copy, maxDepth);
}

JsonDocument jsonDocument(const nlohmann::json& value) {
    return parseJsonDocument(std::string_view(value.dump()));
}

} // namespace eng
