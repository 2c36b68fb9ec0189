// A marker that screens carry; it has no behaviour of its own.
#pragma once

#include "engine/core/Component.h"
#include "engine/reflect/Reflect.h"

namespace hauler::ads {

class Panelads : public eng::Component {
public:
    // Registers the type under its authored name.
    static void registerType(eng::TypeRegistry& r) { r.component<Panelads>("Panelads"); }
};

} // namespace hauler::ads
