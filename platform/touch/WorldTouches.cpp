#include "platform/touch/WorldTouches.h"

#include "engine/io/Device.h"
#include "engine/run/Engine.h"
#include "engine/ui/UiEventSystem.h"

#include <algorithm>

namespace touch {

namespace {
bool contains(const std::vector<int>& ids, int id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}
bool lifted(const eng::Touch& t) {
    return t.phase == eng::TouchPhase::Ended || t.phase == eng::TouchPhase::Cancelled;
}
} // namespace

const std::vector<eng::Touch>& WorldTouches::update(eng::Subsystems& engine) {
    const std::vector<eng::Touch>& all = engine.input().touches();
    // The UI's fingers of this frame: those going down on it now and those it held before
    // (a finger id that goes down again is judged afresh).
    claimed_.clear();
    bool laidOut = false;
    for (const eng::Touch& t : all) {
        if (t.phase != eng::TouchPhase::Began) {
            if (contains(onUi_, t.fingerId)) {
                claimed_.push_back(t.fingerId);
            }
            continue;
        }
        if (!laidOut) {
            const eng::DeviceServices& device = engine.device();
            layout_.build(engine, {static_cast<float>(device.screenWidth),
                                   static_cast<float>(device.screenHeight)});
            laidOut = true;
        }
        if (eng::topmostTarget(layout_, t.position) >= 0) {
            claimed_.push_back(t.fingerId);
        }
    }
    touches_.clear();
    onUi_.clear();
    for (const eng::Touch& t : all) {
        if (!contains(claimed_, t.fingerId)) {
            touches_.push_back(t);
        } else if (!lifted(t)) {
            onUi_.push_back(t.fingerId); // a lifted finger gives its claim up
        }
    }
    return touches_;
}

} // namespace touch
