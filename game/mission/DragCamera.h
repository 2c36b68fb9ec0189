// Lets interface events switch the orbit camera's dragging on and off.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/time/Sequence.h"
#include "game/mission/CameraMove.h"

namespace eng {
class TypeRegistry;
}

namespace hauler::mission {

class DragCamera : public eng::Component {
public:
    // Registers the type, its fields and operations under its authored name.
    static void registerType(eng::TypeRegistry& r);

    eng::Handle<CameraMove> cm;

    void EnableDrag(bool state);

    void start() override;

private:
    eng::Sequence startup();
};

} // namespace hauler::mission
