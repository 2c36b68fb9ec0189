// The showcase's vehicle choice: shows the orange (trucknum 1) or the red
// (trucknum 2) truck, and steps between them.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

namespace eng {
class TypeRegistry;
}

namespace hauler::flow {

class changetruck : public eng::Component {
public:
    // Registers the type, its fields and operations under its authored name.
    static void registerType(eng::TypeRegistry& r);

    // The showcase truck, trucknum, is the run's hauler::FlowState.

    // --- authored, in declaration order ---
    eng::Handle<eng::GameObject> Orange;
    eng::Handle<eng::GameObject> blue; // not switched by the code
    eng::Handle<eng::GameObject> Red;

    void changetruck1(); // next truck
    void changetruck2(); // previous truck

    void update() override;
};

} // namespace hauler::flow
