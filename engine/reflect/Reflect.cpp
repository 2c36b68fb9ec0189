#include "engine/reflect/Reflect.h"

namespace eng {

const char* argKindName(ArgKind kind) {
    switch (kind) {
    case ArgKind::None:
        return "no argument";
    case ArgKind::Bool:
        return "a boolean argument";
    case ArgKind::Int:
        return "an integer argument";
    case ArgKind::Float:
        return "a number argument";
    case ArgKind::String:
        return "a string argument";
    }
    // Reached only for a value outside the enumerators; leaving out a default case lets the
    // compiler warn when a new kind is not handled.
    return "?";
}

// Returns a pointer into the fields vector, which goes stale when a field is later added or
// replaced. The first-letter test is reached only for names of equal length, so indexing is valid
// whenever n is not empty.
const FieldInfo* TypeInfo::field(std::string_view n) const {
    for (const auto& f : fields) {
        // Most names differ in length or first letter: told apart without a call.
        if (f.name.size() == n.size() && (n.empty() || f.name[0] == n[0]) && f.name == n) {
            return &f;
        }
    }
    return nullptr;
}
const StaticInfo* TypeInfo::staticField(std::string_view n) const {
    for (const auto& s : statics) {
        if (s.name == n) {
            return &s;
        }
    }
    return nullptr;
}
const OpInfo* TypeInfo::op(std::string_view n) const {
    for (const auto& o : ops) {
        if (o.name == n) {
            return &o;
        }
    }
    return nullptr;
}

// Built on the first call, so registrations that run during static initialisation already find a
// constructed registry.
TypeRegistry& TypeRegistry::global() {
    static TypeRegistry registry;
    return registry;
}

// The descriptions live in the object layer's TypeTable, every one a TypeInfo made here. A
// type re-registered under another's name leaves the old one findable by its C++ type, so
// that the new one can take its fields over with base<>().
TypeInfo& TypeRegistry::add(const std::string& name, std::type_index type) {
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->type = type;
    return static_cast<TypeInfo&>(TypeTable::global().add(std::move(info)));
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
    return static_cast<const TypeInfo*>(TypeTable::global().find(name));
}

std::vector<const TypeInfo*> TypeRegistry::types() const {
    std::vector<const TypeInfo*> out;
    for (const ComponentType* info : TypeTable::global().named()) {
        out.push_back(static_cast<const TypeInfo*>(info));
    }
    return out;
}

const TypeInfo* TypeRegistry::find(std::type_index type) const {
    return static_cast<const TypeInfo*>(TypeTable::global().find(type));
}

} // namespace eng
