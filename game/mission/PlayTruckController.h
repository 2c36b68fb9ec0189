// The play scene's truck controller: the vehicle package's controller plus the
// in-level control-scheme chooser. Scene files name it "TruckController".
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "platform/vehicle/TruckController.h"

namespace eng {
class TypeRegistry;
}

namespace hauler::mission {

class PlayTruckController : public vehicle::TruckController {
public:
    // Registers the type, its fields and operations under its authored name.
    static void registerType(eng::TypeRegistry& r);

    eng::Handle<eng::GameObject> panelseting; // the chooser "conrolchose", found on each choice

    // Each hides the chooser and sets the steering input mode.
    void enablesteering();
    void enablesbutton();
    void enabletilt();

private:
    void hideChooser();
};

} // namespace hauler::mission
