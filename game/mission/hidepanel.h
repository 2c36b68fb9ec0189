// Takes a panel off the screen at the end of the first frame, after every
// component of the scene has started. The failure panel "over" needs this: the
// failure watchers find it by name when they start, which only works while it
// is active.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/time/Sequence.h"

namespace eng {
class TypeRegistry;
}

namespace hauler::mission {

class hidepanel : public eng::Component {
public:
    // Registers the type, its fields and operations under its authored name.
    static void registerType(eng::TypeRegistry& r);

    eng::Handle<eng::GameObject> panel;

    void start() override;

private:
    eng::Sequence hideafterstart();
};

} // namespace hauler::mission
