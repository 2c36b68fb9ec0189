#pragma once

// The simdjson side of JsonValue, for the readers that walk documents in hot loops (the scene
// builder, the reflection codecs): the same value as a simdjson element, read inline.

#include "engine/compat/Bit.h"
#include "engine/io/JsonValue.h"

#include <simdjson.h>

namespace eng::jsondom {

static_assert(kJsonPadding >= simdjson::SIMDJSON_PADDING);
static_assert(sizeof(simdjson::dom::element) == sizeof(JsonValue::Raw) &&
              std::is_trivially_copyable_v<simdjson::dom::element>);
static_assert(sizeof(simdjson::dom::array::iterator) == sizeof(JsonValue::Raw) &&
              std::is_trivially_copyable_v<simdjson::dom::array::iterator>);
static_assert(sizeof(simdjson::dom::object::iterator) == sizeof(JsonValue::Raw) &&
              std::is_trivially_copyable_v<simdjson::dom::object::iterator>);

inline simdjson::dom::element element(JsonValue v) {
    return std::bit_cast<simdjson::dom::element>(v.raw());
}

inline JsonValue value(simdjson::dom::element e) {
    return JsonValue::fromRaw(std::bit_cast<JsonValue::Raw>(e));
}

// The array or object an element is (by value: a view of the tape).
inline simdjson::dom::array arrayOf(simdjson::dom::element e) {
    simdjson::dom::array a;
    [[maybe_unused]] const auto error = e.get_array().get(a);
    return a;
}
inline simdjson::dom::object objectOf(simdjson::dom::element e) {
    simdjson::dom::object o;
    [[maybe_unused]] const auto error = e.get_object().get(o);
    return o;
}

// The value as nlohmann::json makes it; false when an object in it repeats a key (the first
// one given is kept).
bool toJson(simdjson::dom::element e, nlohmann::json& out);

} // namespace eng::jsondom
