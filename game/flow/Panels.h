// Switching authored objects on and off. A reference the scene left unset (or
// whose object is gone) is skipped, so one missing panel never stops a flow.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

namespace hauler::flow {

inline void setShown(const eng::Handle<eng::GameObject>& object, bool on) {
    if (object) {
        object->setActive(on);
    }
}

} // namespace hauler::flow
