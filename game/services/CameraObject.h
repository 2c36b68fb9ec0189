// One entry of ScreenshotCreator's camera list.
#pragma once

#include "engine/GameObject.h"
#include "engine/Handle.h"

struct CameraObject {
    // The object that carries one camera; its name becomes part of the screenshot's file name.
    eng::Handle<eng::GameObject> cam;
};
