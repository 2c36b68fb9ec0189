// The reflection registry: component and record types with their fields,
// class-wide fields and public operations. The scene loader, authored events,
// the scenario interpreter and debugging dumps all go through it.
//
//   auto& r = eng::TypeRegistry::global();
//   r.component<Door>("Door")
//       .field("panel", &Door::panel)
//       .staticField("opened", &Door::opened)
//       .op("open", &Door::open)        // no argument
//       .op("openBy", &Door::openBy);   // one bool/int/float/string argument
#pragma once

#include "engine/asset/Asset.h"
#include "engine/asset/AssetCache.h"
#include "engine/core/Component.h"
#include "engine/core/ComponentType.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Value.h"
#include "engine/io/ContentPaths.h"
#include "engine/io/JsonValue.h"
#include "engine/math/Math.h"
#include "engine/reflect/LoadContext.h"

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace eng {

using Json = nlohmann::json;

struct FieldInfo {
    std::string name;
    std::string expected; // what a value of this field looks like, for messages
    std::function<void(void* object, JsonValue value, LoadContext& ctx)> read;
    std::function<Json(const void* object)> write;
};

struct StaticInfo {
    std::string name;
    std::function<void(JsonValue value, LoadContext& ctx)> read;
    std::function<Json()> write;
};

struct OpInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(Component& c, const Value& arg)> call;
};

// A registered type in full: the object layer's part (name, C++ type, instance test) and what
// files, events and scripts reach it by.
struct TypeInfo : ComponentType {
    bool isRecord = false;
    std::function<Component&(GameObject&)> create;
    // The address fields act on: the component as its registered type.
    std::function<void*(Component&)> self;
    std::vector<FieldInfo> fields;
    std::vector<StaticInfo> statics;
    std::vector<OpInfo> ops;

    const FieldInfo* field(std::string_view n) const;
    const StaticInfo* staticField(std::string_view n) const;
    const OpInfo* op(std::string_view n) const;
};

class TypeRegistry;

template <class T> class TypeBuilder {
public:
    TypeBuilder(TypeRegistry& registry, TypeInfo& info) : registry_(registry), info_(&info) {}

    template <class F> TypeBuilder& field(const std::string& name, F T::*member);
    template <class F> TypeBuilder& staticField(const std::string& name, F* variable);
    // A class-wide field kept with the run (see RunState.h): `locate` finds this run's
    // storage at every read and write.
    template <class F> TypeBuilder& staticField(const std::string& name, F& (*locate)());
    TypeBuilder& op(const std::string& name, void (T::*fn)()) {
        addOp(name, ArgKind::None,
              [fn](Component& c, const Value&) { (static_cast<T&>(c).*fn)(); });
        return *this;
    }
    TypeBuilder& op(const std::string& name, void (T::*fn)(bool)) {
        addOp(name, ArgKind::Bool,
              [fn](Component& c, const Value& v) { (static_cast<T&>(c).*fn)(std::get<bool>(v)); });
        return *this;
    }
    TypeBuilder& op(const std::string& name, void (T::*fn)(int)) {
        addOp(name, ArgKind::Int,
              [fn](Component& c, const Value& v) { (static_cast<T&>(c).*fn)(std::get<int>(v)); });
        return *this;
    }
    TypeBuilder& op(const std::string& name, void (T::*fn)(float)) {
        addOp(name, ArgKind::Float,
              [fn](Component& c, const Value& v) { (static_cast<T&>(c).*fn)(std::get<float>(v)); });
        return *this;
    }
    TypeBuilder& op(const std::string& name, void (T::*fn)(std::string)) {
        addOp(name, ArgKind::String, [fn](Component& c, const Value& v) {
            (static_cast<T&>(c).*fn)(std::get<std::string>(v));
        });
        return *this;
    }
    TypeBuilder& op(const std::string& name, void (T::*fn)(const std::string&)) {
        addOp(name, ArgKind::String, [fn](Component& c, const Value& v) {
            (static_cast<T&>(c).*fn)(std::get<std::string>(v));
        });
        return *this;
    }
    // Takes over the fields, class-wide fields and operations of a registered base type.
    template <class B> TypeBuilder& base();

private:
    template <class F> void addStatic(const std::string& name, std::function<F&()> locate);
    void addOp(const std::string& name, ArgKind kind,
               std::function<void(Component&, const Value&)> fn) {
        std::erase_if(info_->ops, [&](const OpInfo& o) { return o.name == name; });
        info_->ops.push_back(OpInfo{name, kind, std::move(fn)});
    }
    TypeRegistry& registry_;
    TypeInfo* info_;
};

class TypeRegistry {
public:
    static TypeRegistry& global();

    // Registers (or re-registers, replacing) a component type under `name`.
    template <class T> TypeBuilder<T> component(const std::string& name) {
        static_assert(std::is_base_of_v<Component, T>);
        TypeInfo& info = add(name, typeid(T));
        info.isRecord = false;
        // The description components of T carry: the one registered last for T, read through
        // its place in byType_ (a map's entries stay where they are), so it costs no lookup.
        const ComponentType* const* described = TypeTable::global().place(typeid(T));
        info.create = [described](GameObject& go) -> Component& {
            return go.attach(std::make_unique<T>(), detail::callbackMaskOf<T>(), *described);
        };
        info.isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
        info.self = [](Component& c) -> void* { return static_cast<T*>(&c); };
        return TypeBuilder<T>(*this, info);
    }
    // Registers a plain struct whose fields scene files set as a JSON object.
    template <class T> TypeBuilder<T> record(const std::string& name) {
        TypeInfo& info = add(name, typeid(T));
        info.isRecord = true;
        return TypeBuilder<T>(*this, info);
    }

    const TypeInfo* find(std::string_view name) const;
    const TypeInfo* find(std::type_index type) const;
    // Every type registered under a name, by name.
    std::vector<const TypeInfo*> types() const;

private:
    TypeInfo& add(const std::string& name, std::type_index type);
};

inline const TypeInfo* Component::typeInfo() const {
    return static_cast<const TypeInfo*>(type_);
}

// --- value codecs ------------------------------------------------------------------------
// Codec<T>::read reads a JSON value into T (reporting through ctx, whose `at` is the value's
// place), write renders T as JSON.

template <class T, class Enable = void> struct Codec {
    // Records registered with TypeRegistry::record.
    static const char* expected() { return "an object with the record's fields"; }
    static void read(T& out, JsonValue v, LoadContext& ctx) {
        const TypeInfo* info = described();
        if (!info) {
            ctx.fail("a value of a registered type (this field's type is not registered)");
        }
        if (!v.isObject()) {
            ctx.fail(expected(), v);
        }
        const LoadContext::SortedFields fields(ctx, v);
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const JsonValue::Field field = fields[i];
            const FieldInfo* f = info->field(field.key);
            if (!f) {
                ctx.failAt(field.key, "a field of " + info->name + " (unknown field \"" +
                                          std::string(field.key) + "\")");
            }
            const LoadContext::Step step(ctx, field.key);
            f->read(&out, field.value, ctx);
        }
    }
    static Json write(const T& value) {
        const TypeInfo* info = described();
        Json j = Json::object();
        if (info) {
            for (const auto& f : info->fields) {
                j[f.name] = f.write(&value);
            }
        }
        return j;
    }

private:
    // T's description, through its place in the type table once it is registered (a place
    // stays where it is while later registrations of T replace what it holds): a scene's
    // many values of T cost one lookup by C++ type, not one each.
    static const TypeInfo* described() {
        static const ComponentType* const* place = nullptr;
        if (!place) {
            place = TypeTable::global().place(typeid(T));
        }
        return place ? static_cast<const TypeInfo*>(*place) : nullptr;
    }
};

template <> struct Codec<bool> {
    static const char* expected() { return "a boolean"; }
    static void read(bool& out, JsonValue v, LoadContext& ctx);
    static Json write(bool v) { return v; }
};
template <> struct Codec<int> {
    static const char* expected() { return "an integer"; }
    static void read(int& out, JsonValue v, LoadContext& ctx);
    static Json write(int v) { return v; }
};
template <> struct Codec<float> {
    static const char* expected() { return "a number"; }
    static void read(float& out, JsonValue v, LoadContext& ctx);
    static Json write(float v) { return v; }
};
template <> struct Codec<double> {
    static const char* expected() { return "a number"; }
    static void read(double& out, JsonValue v, LoadContext& ctx);
    static Json write(double v) { return v; }
};
template <> struct Codec<std::string> {
    static const char* expected() { return "a string"; }
    static void read(std::string& out, JsonValue v, LoadContext& ctx);
    static Json write(const std::string& v) { return v; }
};
template <> struct Codec<Vec3> {
    static const char* expected() { return "a vector [x, y, z]"; }
    static void read(Vec3& out, JsonValue v, LoadContext& ctx);
    static Json write(Vec3 v) { return Json::array({v.x, v.y, v.z}); }
};
template <> struct Codec<Vec2> {
    static const char* expected() { return "a vector [x, y]"; }
    static void read(Vec2& out, JsonValue v, LoadContext& ctx);
    static Json write(Vec2 v) { return Json::array({v.x, v.y}); }
};
template <> struct Codec<Color> {
    static const char* expected() { return "a colour [r, g, b] or [r, g, b, a]"; }
    static void read(Color& out, JsonValue v, LoadContext& ctx);
    static Json write(Color v) { return Json::array({v.r, v.g, v.b, v.a}); }
};
template <> struct Codec<Rect> {
    static const char* expected() { return "a rectangle [x, y, width, height]"; }
    static void read(Rect& out, JsonValue v, LoadContext& ctx);
    static Json write(Rect v) { return Json::array({v.x, v.y, v.width, v.height}); }
};
template <> struct Codec<Event> {
    static const char* expected() {
        return "a list of actions [{\"target\": PATH, \"call\": \"Type.operation\", \"arg\": ...}]";
    }
    static void read(Event& out, JsonValue v, LoadContext& ctx);
    static Json write(const Event& e);
};

namespace detail {
// The path a reference names (as it stands in the document), or empty for null.
std::string_view readObjectPath(JsonValue v, LoadContext& ctx);
Json writeObjectRef(const GameObject* go);
// The path an asset names, checked to lie inside the content directory; empty for null.
std::string_view readAssetPath(JsonValue v, LoadContext& ctx);
template <class A>
void readAsset(std::shared_ptr<const A>& out, JsonValue v, LoadContext& ctx,
               std::shared_ptr<const A> (AssetCache::*cached)(const std::string&),
               std::shared_ptr<const A> (*load)(const std::filesystem::path&, const std::string&)) {
    const std::string_view path = readAssetPath(v, ctx);
    if (path.empty()) {
        out = nullptr;
        return;
    }
    const std::string name(path);
    out = ctx.assets ? (ctx.assets->*cached)(name) : load(ctx.contentDir, name);
    if (!out) {
        ctx.fail("an existing asset file (content/" + name + " not found)");
    }
}
} // namespace detail

template <> struct Codec<AudioClipRef> {
    static const char* expected() { return "an audio clip path"; }
    static void read(AudioClipRef& out, JsonValue v, LoadContext& ctx) {
        detail::readAsset(out, v, ctx, &AssetCache::audioClip, &loadAudioClip);
    }
    static Json write(const AudioClipRef& a) { return a ? Json(a->path) : Json(nullptr); }
};
template <> struct Codec<TextureRef> {
    static const char* expected() { return "a texture path"; }
    static void read(TextureRef& out, JsonValue v, LoadContext& ctx) {
        detail::readAsset(out, v, ctx, &AssetCache::texture, &loadTexture);
    }
    static Json write(const TextureRef& a) { return a ? Json(a->path) : Json(nullptr); }
};
template <> struct Codec<MeshRef> {
    static const char* expected() { return "a mesh path"; }
    static void read(MeshRef& out, JsonValue v, LoadContext& ctx) {
        detail::readAsset(out, v, ctx, &AssetCache::mesh, &loadMesh);
    }
    static Json write(const MeshRef& a) { return a ? Json(a->path) : Json(nullptr); }
};

// References to objects, or to a component of type T on the object at the path.
template <class T> struct Codec<Handle<T>> {
    static const char* expected() { return "an object path or null"; }
    static void read(Handle<T>& out, JsonValue v, LoadContext& ctx) {
        const std::string_view path = detail::readObjectPath(v, ctx);
        if (path.empty()) {
            out = nullptr;
        } else {
            ctx.defer(&resolve, &out, path);
        }
    }
    static void resolve(LoadContext& ctx, void* target, std::string_view path) {
        GameObject* go = ctx.resolvePath(path);
        if (!go) {
            ctx.fail("a path to an object (nothing is at \"" + std::string(path) + "\")");
        }
        if constexpr (std::is_same_v<T, GameObject>) {
            *static_cast<Handle<T>*>(target) = Handle<GameObject>(go);
        } else {
            T* comp = go->getComponent<T>();
            if (!comp) {
                const TypeInfo* info = TypeRegistry::global().find(typeid(T));
                ctx.fail("an object with a " + (info ? info->name : std::string(typeid(T).name())) +
                         " component (\"" + std::string(path) + "\" has none)");
            }
            *static_cast<Handle<T>*>(target) = Handle<T>(comp);
        }
    }
    static Json write(const Handle<T>& h) {
        if constexpr (std::is_same_v<T, GameObject>) {
            return detail::writeObjectRef(h.get());
        } else {
            return detail::writeObjectRef(h ? &h->gameObject() : nullptr);
        }
    }
};

template <class T> struct Codec<std::vector<T>> {
    static const char* expected() { return "a list"; }
    static void read(std::vector<T>& out, JsonValue v, LoadContext& ctx) {
        if (!v.isArray()) {
            ctx.fail(std::string("a list of ") + Codec<T>::expected(), v);
        }
        out.clear();
        out.resize(v.size());
        std::size_t i = 0;
        for (const JsonValue e : v.elements()) {
            const LoadContext::Step step(ctx, i);
            Codec<T>::read(out[i++], e, ctx);
        }
    }
    static Json write(const std::vector<T>& list) {
        Json j = Json::array();
        for (const auto& e : list) {
            j.push_back(Codec<T>::write(e));
        }
        return j;
    }
};

template <class T>
template <class F>
TypeBuilder<T>& TypeBuilder<T>::field(const std::string& name, F T::*member) {
    std::erase_if(info_->fields, [&](const FieldInfo& f) { return f.name == name; });
    FieldInfo f;
    f.name = name;
    f.expected = Codec<F>::expected();
    f.read = [member](void* obj, JsonValue v, LoadContext& ctx) {
        Codec<F>::read(static_cast<T*>(obj)->*member, v, ctx);
        if constexpr (std::is_base_of_v<Component, T>) {
            static_cast<T*>(obj)->onFieldWritten();
        }
    };
    f.write = [member](const void* obj) {
        return Codec<F>::write(static_cast<const T*>(obj)->*member);
    };
    info_->fields.push_back(std::move(f));
    return *this;
}

template <class T>
template <class F>
TypeBuilder<T>& TypeBuilder<T>::staticField(const std::string& name, F* variable) {
    addStatic<F>(name, [variable]() -> F& { return *variable; });
    return *this;
}

template <class T>
template <class F>
TypeBuilder<T>& TypeBuilder<T>::staticField(const std::string& name, F& (*locate)()) {
    addStatic<F>(name, locate);
    return *this;
}

template <class T>
template <class F>
void TypeBuilder<T>::addStatic(const std::string& name, std::function<F&()> locate) {
    std::erase_if(info_->statics, [&](const StaticInfo& s) { return s.name == name; });
    StaticInfo s;
    s.name = name;
    s.read = [locate](JsonValue v, LoadContext& ctx) { Codec<F>::read(locate(), v, ctx); };
    s.write = [locate] { return Codec<F>::write(locate()); };
    info_->statics.push_back(std::move(s));
}

template <class T> template <class B> TypeBuilder<T>& TypeBuilder<T>::base() {
    static_assert(std::is_base_of_v<B, T>);
    const TypeInfo* b = registry_.find(typeid(B));
    if (!b) {
        throw std::logic_error("base type of " + info_->name + " is not registered");
    }
    for (const auto& f : b->fields) {
        // Base fields act on the base sub-object; T* converts to B* implicitly.
        FieldInfo copy = f;
        auto read = f.read;
        auto write = f.write;
        copy.read = [read](void* obj, JsonValue v, LoadContext& ctx) {
            read(static_cast<B*>(static_cast<T*>(obj)), v, ctx);
        };
        copy.write = [write](const void* obj) {
            return write(static_cast<const B*>(static_cast<const T*>(obj)));
        };
        info_->fields.push_back(std::move(copy));
    }
    for (const auto& s : b->statics) {
        info_->statics.push_back(s);
    }
    for (const auto& o : b->ops) {
        info_->ops.push_back(o);
    }
    return *this;
}

} // namespace eng
