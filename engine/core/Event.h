// Authored events: lists of actions bound when a screen is authored
// ([{"target": "Canvas/Panel", "call": "Type.operation", "arg": 3}]), plus
// listeners that code adds at run time. Invoking runs them in order.
#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Value.h"

#include <functional>
#include <string>
#include <vector>

namespace eng {

class GameObject;

struct EventAction {
    Handle<GameObject> target;
    std::string targetPath; // as authored, for messages and dumps
    std::string type;       // component type name, or "Object" for Object.setActive
    std::string operation;
    Value arg;
};

class Event {
public:
    std::vector<EventAction> actions;

    void addListener(std::function<void()> fn) { listeners_.push_back(std::move(fn)); }
    void removeAllListeners() { listeners_.clear(); }
    std::size_t listenerCount() const { return listeners_.size(); }
    bool empty() const { return actions.empty() && listeners_.empty(); }
    // Runs every action and listener; a failing action is logged and the rest still run.
    void invoke() const;

private:
    std::vector<std::function<void()>> listeners_;
};

} // namespace eng
