// A cargo component that carries data only: the game declares it and scenes
// attach it, but it has no behaviour.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/reflect/Reflect.h"

namespace hauler::mission {

class loadbarrel : public eng::Component {
public:
    // Registers the type under its authored name.
    static void registerType(eng::TypeRegistry& r) {
        r.component<loadbarrel>("loadbarrel").field("loadtodisable", &loadbarrel::loadtodisable);
    }

    eng::Handle<eng::GameObject> loadtodisable;
};

} // namespace hauler::mission
