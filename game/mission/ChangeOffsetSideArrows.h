// A scrolling texture: moves the main texture offset of its own renderer's
// material by scrollSpeed per game second.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/render/Render.h"

namespace eng {
class TypeRegistry;
}

namespace hauler::mission {

class ChangeOffsetSideArrows : public eng::Component {
public:
    // Registers the type, its fields and operations under its authored name.
    static void registerType(eng::TypeRegistry& r);

    eng::Handle<eng::MeshRenderer> rend; // taken from the own object at start
    float scrollSpeed = 2;

    void start() override;
    void update() override;
};

} // namespace hauler::mission
