// One entry of ScreenshotCreator's camera list.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

struct CameraObject {
    // The object that carries one camera; its name becomes part of the screenshot's file name.
    eng::Handle<eng::GameObject> cam;
};
