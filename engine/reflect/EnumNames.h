// Enumerations as scene files write them: each value by a name of its own. A codec for an
// enumeration keeps one table and reads, writes and describes the values through it.
#pragma once

#include "engine/reflect/Reflect.h"

#include <array>
#include <cstddef>
#include <string>
#include <utility>

namespace eng {

template <class E, std::size_t N> struct EnumNames {
    std::array<std::pair<E, const char*>, N> names;

    // "one of "a", "b"": what a bad value is told it should have been.
    std::string list() const {
        std::string out;
        for (const auto& [value, name] : names) {
            out += (out.empty() ? "\"" : ", \"") + std::string(name) + "\"";
        }
        return "one of " + out;
    }
    void read(E& out, JsonValue v, LoadContext& ctx) const {
        if (v.isString()) {
            for (const auto& [value, name] : names) {
                if (v.getString() == name) {
                    out = value;
                    return;
                }
            }
        }
        ctx.fail(list(), v);
    }
    Json write(E e) const {
        for (const auto& [value, name] : names) {
            if (value == e) {
                return name;
            }
        }
        return nullptr;
    }
};

} // namespace eng
