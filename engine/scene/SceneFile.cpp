#include "engine/scene/SceneFile.h"

#include "engine/core/Engine.h"
#include "engine/reflect/Reflect.h"

#include <cstdio>
#include <string_view>
#include <unordered_map>

namespace eng::SceneFile {

namespace {

const char* const kObjectKeys[] = {"name",     "tag",   "layer",      "active",  "position",
                                   "rotation", "scale", "components", "children"};

// The JSON pointer of the value being read, kept in one buffer that grows and
// shrinks with the walk: a value's pointer costs no string of its own.
class Pointer {
public:
    const std::string& str() const { return text_; }
    // Adds "/token" (or "/index") for the life of the returned guard.
    class Guard {
    public:
        Guard(Pointer& p, std::string_view token) : p_(p), size_(p.text_.size()) {
            p.text_ += '/';
            p.text_ += token;
        }
        Guard(Pointer& p, std::string_view token, std::size_t index) : Guard(p, token) {
            char digits[24];
            const int n = std::snprintf(digits, sizeof digits, "/%zu", index);
            p.text_.append(digits, static_cast<std::size_t>(n));
        }
        ~Guard() { p_.text_.resize(size_); }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;

    private:
        Pointer& p_;
        std::size_t size_;
    };

private:
    std::string text_;
};

struct Builder {
    Engine& engine;
    LoadContext& ctx;
    // Every root as soon as it exists, so that a failure half-way through an object
    // still discards what was built of it.
    std::vector<GameObject*>& roots;
    Pointer at;

    GameObject& object(const Json& j, GameObject* parent) {
        const std::string& ptr = at.str();
        if (!j.is_object()) {
            ctx.fail(ptr, "an object {\"name\": ...}", j);
        }
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool known = false;
            for (const char* k : kObjectKeys) {
                known = known || it.key() == k;
            }
            if (!known) {
                ctx.fail(ptr + "/" + it.key(),
                         "one of the object keys name, tag, layer, active, position, rotation, "
                         "scale, components, children (unknown key \"" +
                             it.key() + "\")");
            }
        }
        if (!j.contains("name") || !j["name"].is_string()) {
            ctx.fail(ptr + "/name", "the object's name (a string)",
                     j.contains("name") ? j["name"] : Json(nullptr));
        }
        GameObject& go = engine.createBuilding(j["name"].get<std::string>(), parent);
        if (!parent) {
            roots.push_back(&go);
        }
        if (j.contains("tag")) {
            std::string tag;
            Pointer::Guard g(at, "tag");
            Codec<std::string>::read(tag, j["tag"], ctx, at.str());
            go.setTag(tag);
        }
        if (j.contains("layer")) {
            int layer = 0;
            Pointer::Guard g(at, "layer");
            Codec<int>::read(layer, j["layer"], ctx, at.str());
            go.setLayer(layer);
        }
        if (j.contains("active")) {
            bool active = true;
            Pointer::Guard g(at, "active");
            Codec<bool>::read(active, j["active"], ctx, at.str());
            go.setActive(active);
        }
        Vec3 v;
        if (j.contains("position")) {
            Pointer::Guard g(at, "position");
            Codec<Vec3>::read(v, j["position"], ctx, at.str());
            go.transform().setLocalPosition(v);
        }
        if (j.contains("rotation")) {
            Pointer::Guard g(at, "rotation");
            Codec<Vec3>::read(v, j["rotation"], ctx, at.str());
            go.transform().setLocalRotation(Quat::euler(v));
        }
        if (j.contains("scale")) {
            Pointer::Guard g(at, "scale");
            Codec<Vec3>::read(v, j["scale"], ctx, at.str());
            go.transform().setLocalScale(v);
        }
        if (j.contains("components")) {
            const Json& cs = j["components"];
            if (!cs.is_array()) {
                ctx.fail(ptr + "/components", "a list of components", cs);
            }
            for (std::size_t i = 0; i < cs.size(); ++i) {
                Pointer::Guard g(at, "components", i);
                component(go, cs[i]);
            }
        }
        if (j.contains("children")) {
            const Json& ch = j["children"];
            if (!ch.is_array()) {
                ctx.fail(ptr + "/children", "a list of objects", ch);
            }
            for (std::size_t i = 0; i < ch.size(); ++i) {
                Pointer::Guard g(at, "children", i);
                object(ch[i], &go);
            }
        }
        return go;
    }

    void component(GameObject& go, const Json& j) {
        const std::string& ptr = at.str();
        if (!j.is_object()) {
            ctx.fail(ptr, "a component {\"type\": ...}", j);
        }
        if (!j.contains("type") || !j["type"].is_string()) {
            ctx.fail(ptr + "/type", "the component's type name (a string)",
                     j.contains("type") ? j["type"] : Json(nullptr));
        }
        std::string type = j["type"].get<std::string>();
        const TypeInfo* info = TypeRegistry::global().find(type);
        if (!info || info->isRecord) {
            ctx.fail(ptr + "/type", "a registered component type (unknown type \"" + type + "\")");
        }
        Component& c = info->create(go);
        void* self = info->self(c);
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (it.key() == "type") {
                continue;
            }
            if (it.key() == "enabled" && !info->field("enabled")) {
                // Authored switched off: the component wakes with its object but does not run.
                bool enabled = true;
                Pointer::Guard g(at, "enabled");
                Codec<bool>::read(enabled, it.value(), ctx, at.str());
                c.setEnabled(enabled);
                continue;
            }
            const FieldInfo* f = info->field(it.key());
            if (!f) {
                ctx.fail(ptr + "/" + it.key(),
                         "a field of " + type + " (unknown field \"" + it.key() + "\")");
            }
            Pointer::Guard g(at, it.key());
            f->read(self, it.value(), ctx, at.str());
        }
    }
};

// The file's roots by name, each name's in file order. Built once the whole file is, so
// that resolving a reference does not scan every root.
using RootIndex = std::unordered_map<std::string, std::vector<GameObject*>>;

GameObject* resolveAmong(const RootIndex& roots, const std::string& path) {
    std::string rootName = path.substr(0, path.find('/'));
    std::string rest = path.size() > rootName.size() ? path.substr(rootName.size() + 1) : "";
    auto named = roots.find(rootName);
    if (named == roots.end()) {
        return nullptr;
    }
    for (GameObject* root : named->second) {
        if (rest.empty()) {
            return root;
        }
        if (Transform* t = root->transform().find(rest)) {
            return &t->gameObject();
        }
    }
    return nullptr;
}

} // namespace

std::vector<GameObject*> build(Engine& engine, const nlohmann::json& doc, const std::string& file,
                               Kind kind) {
    LoadContext ctx;
    ctx.file = file;
    ctx.contentDir = engine.config().contentDir;
    std::vector<GameObject*> roots;
    RootIndex index;
    ctx.resolvePath = [&](const std::string& path) -> GameObject* {
        if (GameObject* go = resolveAmong(index, path)) {
            return go;
        }
        // A prefab may refer to objects of the scene it is placed in.
        return kind == Kind::Prefab ? engine.findByPath(path) : nullptr;
    };
    Builder b{engine, ctx, roots, {}};
    try {
        if (!doc.is_object()) {
            ctx.fail("",
                     kind == Kind::Scene ? "a scene {\"objects\": [...]}"
                                         : "a stored object {\"object\": {...}}",
                     doc);
        }
        const char* key = kind == Kind::Scene ? "objects" : "object";
        for (auto it = doc.begin(); it != doc.end(); ++it) {
            if (it.key() != key) {
                ctx.fail("/" + it.key(), std::string("only the key \"") + key +
                                             "\" at the top (unknown key \"" + it.key() + "\")");
            }
        }
        if (!doc.contains(key)) {
            ctx.fail(std::string("/") + key,
                     kind == Kind::Scene ? "a list of objects" : "the stored object", Json());
        }
        if (kind == Kind::Scene) {
            const Json& objs = doc["objects"];
            if (!objs.is_array()) {
                ctx.fail("/objects", "a list of objects", objs);
            }
            for (std::size_t i = 0; i < objs.size(); ++i) {
                Pointer::Guard g(b.at, "objects", i);
                b.object(objs[i], nullptr);
            }
        } else {
            Pointer::Guard g(b.at, "object");
            b.object(doc["object"], nullptr);
        }
        for (GameObject* root : roots) {
            index[root->name()].push_back(root);
        }
        for (std::size_t i = 0; i < ctx.deferred.size(); ++i) {
            ctx.deferred[i]();
        }
    } catch (const ContentError&) {
        for (GameObject* root : roots) {
            engine.discardBuilt(*root);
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
