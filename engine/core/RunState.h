// What the layers above the engine keep for one run: one object per type, built with its
// starting values on first use and gone with the engine. A fresh engine starts a fresh run.
//
// A type with an `endOfRun()` member is told when the run ends, before the run's objects are
// unloaded: services with threads of their own (the analytics checks, the Android UI thread)
// finish there the work that may still refer to the game's objects. Their threads hold the
// object they were started by, which the run outlives; they never look it up here.
//
// Used from the thread that runs the engine only.
#pragma once

#include <map>
#include <memory>
#include <typeindex>
#include <vector>

namespace eng {

class RunState {
public:
    RunState() = default;
    RunState(const RunState&) = delete;
    RunState& operator=(const RunState&) = delete;
    // The objects go in the reverse order they were built.
    ~RunState() {
        while (!order_.empty()) {
            slots_.erase(order_.back());
            order_.pop_back();
        }
    }

    template <class T> T& get() {
        auto& slot = slots_[std::type_index(typeid(T))];
        if (!slot) {
            slot = std::make_unique<Holder<T>>();
            order_.emplace_back(typeid(T));
        }
        return static_cast<Holder<T>&>(*slot).value;
    }

    // Calls endOfRun() of every object that has one, the latest built first.
    void endRun() {
        for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
            slots_.at(*it)->endOfRun();
        }
    }

private:
    struct Slot {
        virtual ~Slot() = default;
        virtual void endOfRun() = 0;
    };
    template <class T> struct Holder : Slot {
        T value{};
        void endOfRun() override {
            if constexpr (requires { value.endOfRun(); }) {
                value.endOfRun();
            }
        }
    };
    std::map<std::type_index, std::unique_ptr<Slot>> slots_;
    std::vector<std::type_index> order_;
};

} // namespace eng
