// The HUD's speedometer: shows the truck's speed over the ground in whole km/h
// ("42 km/h"), forwards or backwards alike. The text is written only when the shown
// number changes.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/ui/UI.h"
#include "platform/vehicle/TruckController.h"

namespace eng {
class TypeRegistry;
}

namespace hauler::mission {

class Speedometer : public eng::Component {
public:
    // Registers the type, its fields and operations under its authored name.
    static void registerType(eng::TypeRegistry& r);

    eng::Handle<eng::GameObject> truck;
    eng::Handle<eng::Text> readout;

    void update() override;

private:
    eng::Handle<vehicle::TruckController> controller_;
    int shown_ = -1; // km/h on the readout; -1 before the first frame
};

} // namespace hauler::mission
