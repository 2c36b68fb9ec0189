/*
 * Keeps one table of registered types for the whole process, looked up by name or by C++ type. The
 * name map owns the current descriptions, while the type map holds plain pointers into them or
 * into the retired ones.
 */
#include "engine/core/ComponentType.h"

namespace eng {

TypeTable& TypeTable::global() {
    static TypeTable table;
    return table;
}

ComponentType& TypeTable::add(std::unique_ptr<ComponentType> info) {
    auto& slot = byName_[info->name];
    // Retired descriptions are kept alive because byType_ may still point to them.
    if (slot) {
        // Re-registration under the same name (a game-side subclass taking over a role).
        retired_.push_back(std::move(slot));
    }
    slot = std::move(info);
    byType_[slot->type] = slot.get();
    return *slot;
}

const ComponentType* TypeTable::find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

const ComponentType* TypeTable::find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

const ComponentType* const* TypeTable::place(std::type_index type) const {
    auto it = byType_.find(type);
    // Map nodes never move, so this address stays valid when add() later changes the pointer in
    // it.
    return it == byType_.end() ? nullptr : &it->second;
}

std::vector<const ComponentType*> TypeTable::named() const {
    std::vector<const ComponentType*> out;
    out.reserve(byName_.size());
    for (const auto& [name, info] : byName_) {
        out.push_back(info.get());
    }
    return out;
}

} // namespace eng
