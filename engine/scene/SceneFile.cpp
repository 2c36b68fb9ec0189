#include "engine/scene/SceneFile.h"

#include "engine/core/Engine.h"
#include "engine/io/JsonDom.h"
#include "engine/reflect/Reflect.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string_view>

namespace eng::SceneFile {

namespace {

using simdjson::dom::element;

enum ObjectKey { Name, Tag, Layer, Active, Position, Rotation, Scale, Components, Children, Keys };
constexpr std::string_view kObjectKeys[Keys] = {
    "name", "tag", "layer", "active", "position", "rotation", "scale", "components", "children"};

// Which object key `key` is, or -1: told apart by length and first letter, then compared.
int objectKey(std::string_view key) {
    int k = -1;
    switch (key.size()) {
    case 3:
        k = Tag;
        break;
    case 4:
        k = Name;
        break;
    case 5:
        k = key[0] == 'l' ? Layer : Scale;
        break;
    case 6:
        k = Active;
        break;
    case 8:
        k = key[0] == 'p' ? Position : key[0] == 'r' ? Rotation : Children;
        break;
    case 10:
        k = Components;
        break;
    default:
        return -1;
    }
    return key == kObjectKeys[k] ? k : -1;
}

// Builds objects straight from the document: values are read where they lie, and a place is
// written out as a JSON pointer only for a message.
struct Builder {
    Engine& engine;
    LoadContext& ctx;
    // Every root as soon as it exists, so that a failure half-way through an object
    // still discards what was built of it.
    std::vector<GameObject*>& roots;

    GameObject& object(element j, GameObject* parent) {
        if (!j.is_object()) {
            ctx.fail("an object {\"name\": ...}", jsondom::value(j));
        }
        element slot[Keys];
        bool given[Keys] = {};
        // As a tree of sorted keys would find it: the first unknown key in key order.
        std::optional<std::string_view> unknown;
        for (const simdjson::dom::key_value_pair f : jsondom::objectOf(j)) {
            const int k = objectKey(f.key);
            if (k < 0) {
                unknown = unknown ? std::min(*unknown, f.key) : f.key;
            } else if (given[k]) {
                ctx.failAt(f.key, "the key \"" + std::string(f.key) + "\" once in one object");
            } else {
                given[k] = true;
                slot[k] = f.value;
            }
        }
        if (unknown) {
            ctx.failAt(*unknown,
                       "one of the object keys name, tag, layer, active, position, rotation, "
                       "scale, components, children (unknown key \"" +
                           std::string(*unknown) + "\")");
        }
        if (!given[Name] || !slot[Name].is_string()) {
            ctx.failAt("name", "the object's name (a string)",
                       given[Name] ? jsondom::value(slot[Name]).toJson() : Json(nullptr));
        }
        GameObject& go =
            engine.createBuilding(std::string(slot[Name].get_string().value_unsafe()), parent);
        if (!parent) {
            roots.push_back(&go);
        }
        if (given[Tag]) {
            std::string tag;
            const LoadContext::Step step(ctx, "tag");
            Codec<std::string>::read(tag, jsondom::value(slot[Tag]), ctx);
            go.setTag(std::move(tag));
        }
        if (given[Layer]) {
            int layer = 0;
            const LoadContext::Step step(ctx, "layer");
            Codec<int>::read(layer, jsondom::value(slot[Layer]), ctx);
            go.setLayer(layer);
        }
        if (given[Active]) {
            bool active = true;
            const LoadContext::Step step(ctx, "active");
            Codec<bool>::read(active, jsondom::value(slot[Active]), ctx);
            go.setActive(active);
        }
        Vec3 v;
        if (given[Position]) {
            const LoadContext::Step step(ctx, "position");
            Codec<Vec3>::read(v, jsondom::value(slot[Position]), ctx);
            go.transform().setLocalPosition(v);
        }
        if (given[Rotation]) {
            const LoadContext::Step step(ctx, "rotation");
            Codec<Vec3>::read(v, jsondom::value(slot[Rotation]), ctx);
            go.transform().setLocalRotation(Quat::euler(v));
        }
        if (given[Scale]) {
            const LoadContext::Step step(ctx, "scale");
            Codec<Vec3>::read(v, jsondom::value(slot[Scale]), ctx);
            go.transform().setLocalScale(v);
        }
        if (given[Components]) {
            const LoadContext::Step step(ctx, "components");
            if (!slot[Components].is_array()) {
                ctx.fail("a list of components", jsondom::value(slot[Components]));
            }
            std::size_t i = 0;
            for (const element c : jsondom::arrayOf(slot[Components])) {
                const LoadContext::Step at(ctx, i++);
                component(go, c);
            }
        }
        if (given[Children]) {
            const LoadContext::Step step(ctx, "children");
            if (!slot[Children].is_array()) {
                ctx.fail("a list of objects", jsondom::value(slot[Children]));
            }
            std::size_t i = 0;
            for (const element c : jsondom::arrayOf(slot[Children])) {
                const LoadContext::Step at(ctx, i++);
                object(c, &go);
            }
        }
        return go;
    }

    void component(GameObject& go, element j) {
        if (!j.is_object()) {
            ctx.fail("a component {\"type\": ...}", jsondom::value(j));
        }
        // Fields are set in key order, as a tree of sorted keys would give them.
        const LoadContext::SortedFields fields(ctx, jsondom::value(j));
        std::optional<JsonValue> typeValue;
        for (std::size_t i = 0; i < fields.size() && !typeValue; ++i) {
            if (fields[i].key == "type") {
                typeValue = fields[i].value;
            }
        }
        if (!typeValue || !typeValue->isString()) {
            ctx.failAt("type", "the component's type name (a string)",
                       typeValue ? typeValue->toJson() : Json(nullptr));
        }
        const std::string_view type = typeValue->getString();
        const TypeInfo* info = TypeRegistry::global().find(type);
        if (!info || info->isRecord) {
            ctx.failAt("type",
                       "a registered component type (unknown type \"" + std::string(type) + "\")");
        }
        Component& c = info->create(go);
        void* self = info->self(c);
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const JsonValue::Field field = fields[i];
            if (field.key == "type") {
                continue;
            }
            const FieldInfo* f = info->field(field.key);
            if (!f && field.key == "enabled") {
                // Authored switched off: the component wakes with its object but does not run.
                bool enabled = true;
                const LoadContext::Step step(ctx, "enabled");
                Codec<bool>::read(enabled, field.value, ctx);
                c.setEnabled(enabled);
                continue;
            }
            if (!f) {
                ctx.failAt(field.key, "a field of " + info->name + " (unknown field \"" +
                                          std::string(field.key) + "\")");
            }
            const LoadContext::Step step(ctx, field.key);
            f->read(self, field.value, ctx);
        }
    }
};

// The file's roots by name, each name's in file order: sorted by the name's hash, so that
// resolving a reference costs a search among numbers and one comparison of names.
struct RootEntry {
    std::size_t hash;
    std::string_view name;
    GameObject* root;
};
using RootIndex = std::vector<RootEntry>;

RootIndex indexRoots(const std::vector<GameObject*>& roots) {
    RootIndex index;
    index.reserve(roots.size());
    for (GameObject* root : roots) {
        const std::string_view name = root->name();
        index.push_back({std::hash<std::string_view>{}(name), name, root});
    }
    std::stable_sort(index.begin(), index.end(),
                     [](const RootEntry& a, const RootEntry& b) { return a.hash < b.hash; });
    return index;
}

GameObject* resolveAmong(const RootIndex& roots, std::string_view path) {
    const std::size_t slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    const std::string_view rest =
        slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    const std::size_t hash = std::hash<std::string_view>{}(rootName);
    auto it = std::lower_bound(roots.begin(), roots.end(), hash,
                               [](const RootEntry& e, std::size_t h) { return e.hash < h; });
    for (; it != roots.end() && it->hash == hash; ++it) {
        if (it->name != rootName) {
            continue;
        }
        if (rest.empty()) {
            return it->root;
        }
        if (Transform* t = it->root->transform().find(rest)) {
            return &t->gameObject();
        }
    }
    return nullptr;
}

void readTop(Builder& b, LoadContext& ctx, element doc, Kind kind) {
    if (!doc.is_object()) {
        ctx.fail(kind == Kind::Scene ? "a scene {\"objects\": [...]}"
                                     : "a stored object {\"object\": {...}}",
                 jsondom::value(doc));
    }
    const std::string_view key = kind == Kind::Scene ? "objects" : "object";
    std::optional<element> top;
    std::optional<std::string_view> unknown;
    for (const simdjson::dom::key_value_pair f : jsondom::objectOf(doc)) {
        if (f.key != key) {
            unknown = unknown ? std::min(*unknown, f.key) : f.key;
        } else if (top) {
            ctx.failAt(f.key, "the key \"" + std::string(f.key) + "\" once in one object");
        } else {
            top = f.value;
        }
    }
    if (unknown) {
        ctx.failAt(*unknown, "only the key \"" + std::string(key) +
                                 "\" at the top (unknown key \"" + std::string(*unknown) + "\")");
    }
    if (!top) {
        ctx.failAt(key, kind == Kind::Scene ? "a list of objects" : "the stored object", Json());
    }
    const LoadContext::Step step(ctx, key);
    if (kind == Kind::Prefab) {
        b.object(*top, nullptr);
        return;
    }
    if (!top->is_array()) {
        ctx.fail("a list of objects", jsondom::value(*top));
    }
    std::size_t i = 0;
    for (const element o : jsondom::arrayOf(*top)) {
        const LoadContext::Step at(ctx, i++);
        b.object(o, nullptr);
    }
}

} // namespace

std::vector<GameObject*> build(Engine& engine, const JsonDocument& doc, const std::string& file,
                               Kind kind) {
    LoadContext ctx;
    ctx.file = file;
    ctx.contentDir = engine.config().contentDir;
    std::vector<GameObject*> roots;
    RootIndex index;
    ctx.resolvePath = [&](std::string_view path) -> GameObject* {
        if (GameObject* go = resolveAmong(index, path)) {
            return go;
        }
        // A prefab may refer to objects of the scene it is placed in.
        return kind == Kind::Prefab ? engine.findByPath(std::string(path)) : nullptr;
    };
    Builder b{engine, ctx, roots};
    try {
        readTop(b, ctx, jsondom::element(doc.root()), kind);
        index = indexRoots(roots);
        ctx.runDeferred();
    } catch (const ContentError&) {
        for (GameObject* root : roots) {
            engine.discardBuilt(*root);
        }
        // A key given twice is the text's own error, and the first one of the file.
        if (std::optional<std::string> repeated = doc.repeatedKey()) {
            throw ContentError(file + ": malformed JSON: " + *repeated);
        }
        throw;
    } catch (const std::exception& e) {
        for (GameObject* root : roots) {
            engine.discardBuilt(*root);
        }
        throw ContentError(file + ": " + e.what());
    }
    return roots;
}

nlohmann::json serialize(const GameObject& go) {
    Json j;
    j["name"] = go.name();
    if (go.tag() != "Untagged") {
        j["tag"] = go.tag();
    }
    if (go.layer() != 0) {
        j["layer"] = go.layer();
    }
    if (!go.activeSelf()) {
        j["active"] = false;
    }
    const Transform& t = go.transform();
    j["position"] = Codec<Vec3>::write(t.localPosition());
    j["rotation"] = Codec<Vec3>::write(t.localEulerAngles());
    j["scale"] = Codec<Vec3>::write(t.localScale());
    Json comps = Json::array();
    for (const auto& c : go.components()) {
        const TypeInfo* info = c->typeInfo();
        if (!info || !c->handlesValid()) {
            continue;
        }
        Json cj = {{"type", info->name}};
        if (!c->enabled()) {
            cj["enabled"] = false;
        }
        const void* self = info->self(*c);
        for (const auto& f : info->fields) {
            cj[f.name] = f.write(self);
        }
        comps.push_back(std::move(cj));
    }
    if (!comps.empty()) {
        j["components"] = std::move(comps);
    }
    Json children = Json::array();
    for (const GameObject* ch : go.children()) {
        if (!ch->isDestroyed() && !(ch->hideFlags() & kDontSave)) {
            children.push_back(serialize(*ch));
        }
    }
    if (!children.empty()) {
        j["children"] = std::move(children);
    }
    return j;
}

} // namespace eng::SceneFile
