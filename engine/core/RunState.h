// What the layers above the engine keep for one run: one object per type, built with its
// starting values on first use and gone with the engine. A fresh engine starts a fresh run.
#pragma once

#include <map>
#include <memory>
#include <typeindex>

namespace eng {

class RunState {
public:
    RunState() = default;
    RunState(const RunState&) = delete;
    RunState& operator=(const RunState&) = delete;

    template <class T> T& get() {
        auto& slot = slots_[std::type_index(typeid(T))];
        if (!slot) {
            slot = std::make_unique<Holder<T>>();
        }
        return static_cast<Holder<T>&>(*slot).value;
    }

private:
    struct Slot {
        virtual ~Slot() = default;
    };
    template <class T> struct Holder : Slot { T value{}; };
    std::map<std::type_index, std::unique_ptr<Slot>> slots_;
};

} // namespace eng
