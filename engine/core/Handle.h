// Generation-checked weak handles to engine objects (scene objects and
// components). A handle tests false once its target is destroyed; using a dead
// handle throws DeadHandleError instead of touching freed memory.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace eng {

class DeadHandleError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

class ObjectBase;

namespace detail {
struct Slot {
    ObjectBase* object = nullptr;
    std::uint32_t generation = 1;
};
// One table per process; only the main thread touches it.
struct HandleTable {
    std::vector<Slot> slots{Slot{}}; // slot 0 is never used: index 0 is "none"
    std::vector<std::uint32_t> freeList;
    static HandleTable& get() {
        static HandleTable table;
        return table;
    }
    std::uint32_t acquire(ObjectBase* object);
    void release(std::uint32_t index);
};
} // namespace detail

// Base of everything a handle may point at.
class ObjectBase {
public:
    ObjectBase() : slot_(detail::HandleTable::get().acquire(this)), instanceId_(nextInstanceId()) {}
    ObjectBase(const ObjectBase&) = delete;
    ObjectBase& operator=(const ObjectBase&) = delete;
    virtual ~ObjectBase() { detail::HandleTable::get().release(slot_); }

    std::uint32_t slot() const { return slot_; }
    // A number no other object of this run has had (slots are reused; these are not).
    std::int64_t instanceId() const { return instanceId_; }
    std::uint32_t generation() const { return detail::HandleTable::get().slots[slot_].generation; }
    // Marks the object dead for every handle while its memory stays valid
    // (the engine frees it later). Idempotent.
    void invalidateHandles();
    bool handlesValid() const { return detail::HandleTable::get().slots[slot_].object == this; }
    virtual std::string describe() const = 0;

private:
    static std::int64_t nextInstanceId();
    std::uint32_t slot_;
    std::int64_t instanceId_;
};

template <class T> class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* object) {
        if (object && object->handlesValid()) {
            index_ = object->slot();
            generation_ = object->generation();
        }
    }
    Handle(T& object) : Handle(&object) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Handle(const Handle<U>& other) : Handle(other.get()) {}

    // The target, or nullptr once it is destroyed.
    T* get() const {
        if (index_ == 0) {
            return nullptr;
        }
        const auto& slot = detail::HandleTable::get().slots[index_];
        if (slot.generation != generation_ || slot.object == nullptr) {
            return nullptr;
        }
        return static_cast<T*>(slot.object);
    }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return &deref(); }
    T& operator*() const { return deref(); }
    friend bool operator==(const Handle& a, const Handle& b) { return a.get() == b.get(); }
    friend bool operator==(const Handle& a, std::nullptr_t) { return a.get() == nullptr; }
    void reset() { index_ = 0; }

private:
    T& deref() const {
        T* t = get();
        if (!t) {
            throw DeadHandleError(index_ == 0 ? "use of an unset reference"
                                              : "use of a reference to a destroyed object");
        }
        return *t;
    }
    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;
};

// Checked downcast of a handle; yields an empty handle when the target is not a U.
template <class U, class T> Handle<U> handleCast(const Handle<T>& h) {
    return Handle<U>(dynamic_cast<U*>(h.get()));
}

} // namespace eng
