/*
 * Resolves the CameraMove to control at the end of the starting frame, keeping one already set in
 * cm, and disables itself if neither source gives one; EnableDrag then writes straight to that
 * component's canDrag.
 */
#include "game/mission/DragCamera.h"

#include "engine/reflect/Reflect.h"
#include "engine/run/Engine.h"

namespace hauler::mission {

void DragCamera::start() {
    startSequence(startup());
}

eng::Sequence DragCamera::startup() {
    co_await eng::WaitForEndOfFrame();
    // The lookup by name is only a fallback for an unset handle.
    if (!cm) {
        if (eng::GameObject* orbit = eng::find("Camera-4-Orbit")) {
            cm = orbit->getComponent<CameraMove>();
        }
    }
    if (!cm) {
        setEnabled(false);
    }
}

void DragCamera::EnableDrag(bool state) {
    cm->canDrag = state;
}

void DragCamera::registerType(eng::TypeRegistry& r) {
    r.component<DragCamera>("DragCamera")
        .field("cm", &DragCamera::cm)
        .op("EnableDrag", &DragCamera::EnableDrag);
}

} // namespace hauler::mission
