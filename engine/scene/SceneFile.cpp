#include "engine/scene/SceneFile.h"

#include "engine/core/ObjectStore.h"
#include "engine/io/ContentReader.h"
#include "engine/io/JsonDom.h"
#include "engine/reflect/Reflect.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace eng::SceneFile {

namespace {

using simdjson::dom::element;

// The key that names a component's type when the type has a field named "type".
constexpr const char* kTypeKey = "@type";

// The values index kObjectKeys as well as the slot and given arrays in Builder::object, so their
// order must match the table; Keys comes last and is the count. A new key also needs a case in
// objectKey.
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
        // The first letter merely picks a candidate: "scene" also lands on Scale here and is
        // turned away by the comparison at the end.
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
    ObjectStore& objects;
    LoadContext& ctx;
    // Every root as soon as it exists, so that a failure half-way through an object
    // still discards what was built of it.
    std::vector<GameObject*>& roots;
    // The type of the last component read: a file names the same few types again and again
    // (types are registered before any file is read, so a description stays the same).
    std::string_view lastTypeName;
    const TypeInfo* lastType = nullptr;

    const TypeInfo* typeNamed(std::string_view name) {
        // A failed lookup leaves lastType null, so an unknown name is looked up again instead of
        // being answered from the last result.
        if (!lastType || name != lastTypeName) {
            lastType = TypeRegistry::global().find(name);
            // Kept as a view without a copy, so the document's strings must stay in place as long
            // as the Builder is used.
            lastTypeName = name;
        }
        return lastType;
    }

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
        const auto count = [&](int k) {
            return given[k] && slot[k].is_array() ? jsondom::arrayOf(slot[k]).size() : 0;
        };
        GameObject& go = objects.createBuilding(std::string(slot[Name].get_string().value_unsafe()),
                                                parent, count(Children), count(Components));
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
        // The type is named by "type", or by "@type" (no field can have that name), and then
        // "type" is a field like the others (a Light's kind).
        std::optional<JsonValue> typeValue;
        const char* typeKey = "type";
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (fields[i].key == kTypeKey) {
                typeValue = fields[i].value;
                typeKey = kTypeKey;
            } else if (fields[i].key == "type" && !typeValue) {
                typeValue = fields[i].value;
            }
        }
        if (!typeValue || !typeValue->isString()) {
            ctx.failAt(typeKey, "the component's type name (a string)",
                       typeValue ? typeValue->toJson() : Json(nullptr));
        }
        const std::string_view type = typeValue->getString();
        const TypeInfo* info = typeNamed(type);
        if (!info || info->isRecord) {
            ctx.failAt(typeKey,
                       "a registered component type (unknown type \"" + std::string(type) + "\")");
        }
        Component& c = info->create(go);
        void* self = info->self(c);
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const JsonValue::Field field = fields[i];
            if (field.key == typeKey) {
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

// The file's roots by name, each name's in file order. Built once the whole file is, so
// that resolving a reference does not scan every root.
class RootIndex {
public:
    explicit RootIndex(const std::vector<GameObject*>& roots) : roots_(roots), next_(roots.size()) {
        first_.reserve(roots.size());
        // Going backwards and putting each root at the head of its chain leaves the chains in file
        // order. For roots A, B, A, index 2 is entered first, then index 0 takes over as head with
        // next_[0] = 2, so A is searched as 0, 2.
        for (std::size_t i = roots.size(); i-- > 0;) {
            auto [it, fresh] = first_.try_emplace(roots[i]->name(), i);
            next_[i] = fresh ? kNone : it->second;
            it->second = i;
        }
    }

    GameObject* resolve(std::string_view path) {
        // References come in runs naming the same object (the parts of an object refer to
        // it): the last answer is kept.
        if (lastFound_ && path == lastPath_) {
            return lastFound_;
        }
        lastFound_ = find(path);
        lastPath_ = path;
        return lastFound_;
    }

private:
    GameObject* find(std::string_view path) const {
        // For "Door/Lock/Pin" the root name is "Door" and the rest, "Lock/Pin", is looked up below
        // it. Without a slash the whole path is the root name.
        const std::size_t slash = path.find('/');
        const auto named = first_.find(path.substr(0, slash));
        if (named == first_.end()) {
            return nullptr;
        }
        // Several roots may share a name. The first one in file order that contains the rest of
        // the path wins, so a root lacking it does not end the search.
        for (std::size_t i = named->second; i != kNone; i = next_[i]) {
            if (slash == std::string_view::npos) {
                return roots_[i];
            }
            if (Transform* t = roots_[i]->transform().find(path.substr(slash + 1))) {
                return &t->gameObject();
            }
        }
        return nullptr;
    }

    // Marks the end of a chain; no index into a vector reaches this value.
    static constexpr std::size_t kNone = SIZE_MAX;
    // Held by reference, so the vector must outlive the index and must not change after it is
    // built.
    const std::vector<GameObject*>& roots_;
    // The keys are views of the roots' names: renaming a root while the index is in use would
    // break the lookup.
    std::unordered_map<std::string_view, std::size_t> first_;
    std::vector<std::size_t> next_; // the next root of the same name, in file order
    std::string lastPath_;
    GameObject* lastFound_ = nullptr;
};

// Accepts exactly one top key, "objects" with a list for a scene or "object" with a single object
// for a prefab. Unknown and repeated keys are handled as in Builder::object.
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
    // Opened before the two kinds part, so errors in either are placed under the top key.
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

void discardAll(ObjectStore& objects, const std::vector<GameObject*>& roots) {
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
        objects.discardBuilt(**it);
    }
}

std::vector<GameObject*> build(ObjectStore& objects, AssetCache& assets, const JsonDocument& doc,
                               const std::string& file, Kind kind) {
    LoadContext ctx;
    ctx.file = file;
    ctx.contentDir = assets.dir();
    ctx.assets = &assets;
    std::vector<GameObject*> roots;
    std::optional<RootIndex> index;
    ctx.resolvePath = [&](std::string_view path) -> GameObject* {
        if (GameObject* go = index->resolve(path)) {
            return go;
        }
        // A prefab may refer to objects of the scene it is placed in.
        return kind == Kind::Prefab ? objects.findByPath(std::string(path)) : nullptr;
    };
    Builder b{objects, ctx, roots, {}, nullptr};
    try {
        readTop(b, ctx, jsondom::element(doc.root()), kind);
        index.emplace(roots);
        ctx.runDeferred();
    } catch (const ContentError&) {
        discardAll(objects, roots);
        // A key given twice is the text's own error, and the first one of the file.
        if (std::optional<std::string> repeated = doc.repeatedKey()) {
            throw ContentError(file + ": malformed JSON: " + *repeated);
        }
        throw;
    } catch (const std::exception& e) {
        discardAll(objects, roots);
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
        Json cj = {{info->field("type") ? kTypeKey : "type", info->name}};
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
