// One entry of ScreenshotCreator's camera list.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/RenderCodecs.h"

namespace hauler::services {

struct CameraObject {
    // Registers the type under its authored name.
    static void registerType(eng::TypeRegistry& r) {
        r.record<CameraObject>("CameraObject").field("cam", &CameraObject::cam);
    }

    // The object that carries one camera; its name becomes part of the screenshot's file name.
    eng::Handle<eng::GameObject> cam;
};

} // namespace hauler::services
