// Closed sets of values that files write by name: an enum and the table of its names make its
// codec, so a field of the set is read once, when the file is, and compared as a number
// afterwards.
//
//   enum class FogMode { Linear, Exponential };
//   inline constexpr EnumNames<FogMode, 2> kFogModeNames{{{FogMode::Linear, "linear"}, ...}};
//   template <> struct Codec<FogMode> : EnumCodec<FogMode, kFogModeNames> {};
#pragma once

#include "engine/reflect/Reflect.h"

#include <array>
#include <string>
#include <utility>

namespace eng {

template <class E, std::size_t N> using EnumNames = std::array<std::pair<E, const char*>, N>;

template <class E, const auto& Names> struct EnumCodec {
    // "one of \"a\", \"b\", \"c\"", as the scene loader reports a bad value.
    static const char* expected() {
        static const std::string text = [] {
            std::string t = "one of ";
            for (const auto& [value, name] : Names) {
                t += (t.size() > 7 ? ", \"" : "\"") + std::string(name) + "\"";
            }
            return t;
        }();
        return text.c_str();
    }
    static void read(E& out, JsonValue v, LoadContext& ctx) {
        if (v.isString()) {
            for (const auto& [value, name] : Names) {
                if (v.getString() == name) {
                    out = value;
                    return;
                }
            }
        }
        ctx.fail(expected(), v);
    }
    static Json write(E v) { return nameOf(v); }
    // The value's name in files (nullptr for a value outside the table).
    static const char* nameOf(E v) {
        for (const auto& [value, name] : Names) {
            if (value == v) {
                return name;
            }
        }
        return nullptr;
    }
};

} // namespace eng
