// Builds a root object carrying a T whose fields `setup` sets before the
// component wakes, as a scene file would.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/run/Engine.h"

#include <functional>
#include <string>

namespace testsupport {

template <class T>
T& makeComponent(eng::Engine& engine, const std::string& name,
                 const std::function<void(T&)>& setup = {}) {
    eng::GameObject& go = engine.createObject(name);
    go.setActive(false);
    T& c = go.addComponent<T>();
    if (setup) {
        setup(c);
    }
    go.setActive(true);
    return c;
}

} // namespace testsupport
