/*
 * Hands out handle slots and retires them by raising a slot's generation, so that handles taken
 * earlier stop matching.
 */
#include "engine/core/Handle.h"

namespace eng {
namespace detail {

std::uint32_t HandleTable::acquire(ObjectBase* object) {
    if (!freeList.empty()) {
        std::uint32_t index = freeList.back();
        freeList.pop_back();
        slots[index].object = object;
        return index;
    }
    slots.push_back(Slot{object, 1});
    return static_cast<std::uint32_t>(slots.size() - 1);
}

void HandleTable::release(std::uint32_t index) {
    Slot& slot = slots[index];
    // invalidateHandles may already have cleared the slot and raised its generation; the index
    // becomes reusable only here, when the object itself goes.
    if (slot.object != nullptr) {
        slot.object = nullptr;
        ++slot.generation;
    }
    freeList.push_back(index);
}

} // namespace detail

std::int64_t ObjectBase::nextInstanceId() {
    static std::int64_t next = 0;
    return ++next;
}

void ObjectBase::invalidateHandles() {
    auto& slot = detail::HandleTable::get().slots[slot_];
    if (slot.object == this) {
        slot.object = nullptr;
        ++slot.generation;
    }
}

} // namespace eng
