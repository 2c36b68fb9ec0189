// What a reader of one file (or one scripted assignment) knows while it reads: the file, the
// content directory, the place in the document, the references waiting for the whole file,
// and how it reports an error (the file, the JSON pointer and what was expected).
#pragma once

#include "engine/io/JsonValue.h"

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class AssetCache;
class GameObject;
using Json = nlohmann::json;

// Where a reader stands in the document: the JSON pointer as a stack of steps (keys as they
// stand in the document, list indices), written out only for a message.
class JsonPointer {
public:
    struct Step {
        std::string_view key; // empty for a list index
        std::size_t index = 0;
    };
    void push(std::string_view key) { steps_.push_back({key, 0}); }
    void push(std::size_t index) { steps_.push_back({{}, index}); }
    void pop() { steps_.pop_back(); }
    const std::vector<Step>& steps() const { return steps_; }
    void assign(const Step* first, std::size_t count) { steps_.assign(first, first + count); }
    // "/objects/3/components/0" ("" at the top).
    std::string str() const;

private:
    std::vector<Step> steps_;
};

// State of one file (or one scripted assignment) while it is being read.
struct LoadContext {
    std::string file;
    std::filesystem::path contentDir;
    // The run's assets, which asset paths load through (without one, each loads afresh
    // from contentDir).
    AssetCache* assets = nullptr;
    // Resolves an object path; nullptr when nothing has that path.
    std::function<GameObject*(std::string_view path)> resolvePath;
    // The place of the value being read (what messages name).
    JsonPointer at;

    // One step further into the value for the life of the guard.
    class Step {
    public:
        Step(LoadContext& ctx, std::string_view key) : at_(ctx.at) { at_.push(key); }
        Step(LoadContext& ctx, std::size_t index) : at_(ctx.at) { at_.push(index); }
        ~Step() { at_.pop(); }
        Step(const Step&) = delete;
        Step& operator=(const Step&) = delete;

    private:
        JsonPointer& at_;
    };

    // Work that waits for the whole file (references resolve once every object exists):
    // `run(ctx, target, path)` is called by runDeferred with `at` back where it was now and a
    // copy of `path` (kept side by side with the others, so that they are read in one sweep).
    using DeferredFn = void (*)(LoadContext& ctx, void* target, std::string_view path);
    void defer(DeferredFn run, void* target, std::string_view path);
    void runDeferred();

    // The fields of an object in key order, as a tree of sorted keys would give them, for
    // the readers whose messages name the first bad key that way. A key given twice fails
    // (the file's reader then names it as the text's own error, JsonDocument::repeatedKey).
    // Keeps them in the context's scratch list for the life of the object.
    class SortedFields {
    public:
        SortedFields(LoadContext& ctx, JsonValue object);
        ~SortedFields() { ctx_.scratch_.resize(first_); }
        SortedFields(const SortedFields&) = delete;
        SortedFields& operator=(const SortedFields&) = delete;
        std::size_t size() const { return ctx_.scratch_.size() - first_; }
        JsonValue::Field operator[](std::size_t i) const { return ctx_.scratch_[first_ + i]; }

    private:
        LoadContext& ctx_;
        std::size_t first_;
    };

    // Messages name the file, the place (`at`, or a key under it) and what was expected.
    [[noreturn]] void fail(std::string_view expected, JsonValue got) const;
    [[noreturn]] void fail(std::string_view expected, const Json& got) const;
    [[noreturn]] void fail(std::string_view message) const;
    [[noreturn]] void failAt(std::string_view key, std::string_view expected,
                             const Json& got) const;
    [[noreturn]] void failAt(std::string_view key, std::string_view message) const;

private:
    struct Deferred {
        DeferredFn run;
        void* target;
        std::size_t firstChar, chars;
        std::size_t firstStep, steps;
    };
    std::string place(std::string_view key = {}, bool withKey = false) const;
    std::vector<Deferred> deferred_;
    std::vector<JsonPointer::Step> keptSteps_;
    std::string keptPaths_;
    std::vector<JsonValue::Field> scratch_;
};

} // namespace eng
