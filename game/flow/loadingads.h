// A loading cover: six game seconds after the scene starts it turns the sound
// up (whatever the mute switch says), goes away and reveals `sound`.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/time/Sequence.h"

namespace eng {
class TypeRegistry;
}

namespace hauler::flow {

class loadingads : public eng::Component {
public:
    // Registers the type, its fields and operations under its authored name.
    static void registerType(eng::TypeRegistry& r);

    eng::Handle<eng::GameObject> sound; // switched on when the cover goes away

    eng::Sequence gotogame();

    void start() override;
};

} // namespace hauler::flow
