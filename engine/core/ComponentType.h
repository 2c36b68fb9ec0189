// What a registered type tells the object layer about itself (its name, its C++ type, how to
// tell its instances), and the table that finds registered types by name and by C++ type. The
// type registry (engine/reflect/Reflect.h) describes each type fully in a TypeInfo built on
// ComponentType and keeps it in this table.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace eng {

class Component;

struct ComponentType {
    virtual ~ComponentType() = default;
    std::string name;
    std::type_index type = typeid(void);
    std::function<bool(const Component&)> isInstance;
};

class TypeTable {
public:
    static TypeTable& global();

    // Puts `info` under its name and its C++ type. A type that held the name before keeps its
    // description, found by its C++ type; only the name moves on.
    ComponentType& add(std::unique_ptr<ComponentType> info);
    const ComponentType* find(std::string_view name) const;
    const ComponentType* find(std::type_index type) const;
    // Where the description of a C++ type stands (it stays there while later registrations
    // of the type replace what it holds), or nullptr.
    const ComponentType* const* place(std::type_index type) const;
    // Every type registered under a name, by name.
    std::vector<const ComponentType*> named() const;

private:
    std::map<std::string, std::unique_ptr<ComponentType>, std::less<>> byName_;
    std::map<std::type_index, ComponentType*> byType_;
    std::vector<std::unique_ptr<ComponentType>> retired_; // replaced under their name
};

} // namespace eng
