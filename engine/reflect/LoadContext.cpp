/*
 * Tracks where a reader stands in a document, and uses that place both for error messages and for
 * work put off until the file is read. Readers push steps onto `at`; defer saves a copy of them,
 * and runDeferred restores each copy before running its function, so late errors name the original
 * place. SortedFields borrows a shared scratch list in stack fashion. The fail functions all throw
 * ContentError with a prefix built by place.
 */
#include "engine/reflect/LoadContext.h"

#include "engine/io/ContentReader.h"
#include "engine/io/JsonDom.h"
#include "engine/io/JsonText.h"

#include <algorithm>
#include <charconv>

namespace eng {

// An empty key marks a list index, so the steps "objects" and 3 give "/objects/3". The buffer has
// room for the 20 digits of the largest 64-bit index.
std::string JsonPointer::str() const {
    std::string out;
    for (const Step& step : steps_) {
        out += '/';
        if (step.key.empty()) {
            char digits[24];
            const auto end = std::to_chars(digits, digits + sizeof digits, step.index).ptr;
            out.append(digits, end);
        } else {
            out += step.key;
        }
    }
    return out;
}

void LoadContext::defer(DeferredFn run, void* target, std::string_view path) {
    const auto& steps = at.steps();
    // Offsets are stored instead of pointers because both lists may move as they grow; their sizes
    // before appending are where this entry starts. Step keys remain views, so the document's text
    // must outlive runDeferred.
    deferred_.push_back(
        {run, target, keptPaths_.size(), path.size(), keptSteps_.size(), steps.size()});
    keptPaths_ += path;
    keptSteps_.insert(keptSteps_.end(), steps.begin(), steps.end());
}

void LoadContext::runDeferred() {
    // Deferred work resolves what was read; it defers nothing more.
    for (const Deferred& d : deferred_) {
        at.assign(keptSteps_.data() + d.firstStep, d.steps);
        d.run(*this, d.target, std::string_view(keptPaths_).substr(d.firstChar, d.chars));
    }
    deferred_.clear();
    keptSteps_.clear();
    keptPaths_.clear();
    at.assign(nullptr, 0);
}

// `first_` marks where this object's fields begin, so a nested guard stacks its fields above them.
// Guards must end in reverse order of creation.
LoadContext::SortedFields::SortedFields(LoadContext& ctx, JsonValue object)
    : ctx_(ctx), first_(ctx.scratch_.size()) {
    for (const simdjson::dom::key_value_pair field : jsondom::objectOf(jsondom::element(object))) {
        ctx.scratch_.push_back({field.key, jsondom::value(field.value)});
    }
    const auto begin = ctx.scratch_.begin() + static_cast<std::ptrdiff_t>(first_);
    const auto byKey = [](const JsonValue::Field& a, const JsonValue::Field& b) {
        return a.key < b.key;
    };
    // Files written by a program usually come in key order already.
    auto unsorted = std::adjacent_find(
        begin, ctx.scratch_.end(),
        [](const JsonValue::Field& a, const JsonValue::Field& b) { return !(a.key < b.key); });
    // The search looks for neighbours not strictly rising, so it also stops at equal keys. Finding
    // none proves the fields both sorted and unique, and skips both later steps.
    if (unsorted != ctx.scratch_.end()) {
        std::sort(begin, ctx.scratch_.end(), byKey);
    }
    const auto twice =
        unsorted == ctx.scratch_.end()
            ? ctx.scratch_.end()
            : std::adjacent_find(begin, ctx.scratch_.end(),
                                 [](const JsonValue::Field& a, const JsonValue::Field& b) {
                                     return a.key == b.key;
                                 });
    if (twice != ctx.scratch_.end()) {
        const std::string key(twice->key);
        // The destructor does not run when a constructor throws, so the fields are removed here.
        // The key is copied first because this invalidates `twice`.
        ctx.scratch_.resize(first_);
        ctx.failAt(key, "the key \"" + key + "\" once in one object");
    }
}

// `withKey` is separate so that even an empty key adds its slash. The top of the document is shown
// as "/".
std::string LoadContext::place(std::string_view key, bool withKey) const {
    std::string pointer = at.str();
    if (withKey) {
        pointer += '/';
        pointer += key;
    }
    return file + ": at " + (pointer.empty() ? "/" : pointer) + ": expected ";
}

void LoadContext::fail(std::string_view expected, JsonValue got) const {
    fail(expected, got.toJson());
}

void LoadContext::fail(std::string_view expected, const Json& got) const {
    throw ContentError(place() + std::string(expected) + ", got " + jsonExcerpt(got));
}

void LoadContext::fail(std::string_view message) const {
    throw ContentError(place() + std::string(message));
}

void LoadContext::failAt(std::string_view key, std::string_view expected, const Json& got) const {
    throw ContentError(place(key, true) + std::string(expected) + ", got " + jsonExcerpt(got));
}

void LoadContext::failAt(std::string_view key, std::string_view message) const {
    throw ContentError(place(key, true) + std::string(message));
}

} // namespace eng
