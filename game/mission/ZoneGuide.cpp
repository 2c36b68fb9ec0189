#include "game/mission/ZoneGuide.h"

#include "engine/math/Math.h"
#include "engine/reflect/Reflect.h"
#include "engine/run/Engine.h"
#include "game/mission/levelcomplete.h"
#include "game/mission/loadbox.h"

#include <cmath>

namespace hauler::mission {

namespace {

void show(const eng::Handle<eng::GameObject>& o, bool on) {
    if (o && o->activeSelf() != on) {
        o->setActive(on);
    }
}

} // namespace

eng::GameObject* ZoneGuide::currentZone() {
    // A level's zones are looked up once its group is on; the loading zone switches itself
    // off once the cargo is on, the completion zone disarms when reached.
    if (!load_ && !finish_) {
        load_ = eng::findObjectOfType<loadbox>();
        finish_ = eng::findObjectOfType<levelcomplete>();
    }
    if (loadbox* z = load_.get(); z && z->gameObject().activeInHierarchy()) {
        return &z->gameObject();
    }
    if (levelcomplete* z = finish_.get(); z && z->flag && z->gameObject().activeInHierarchy()) {
        return &z->gameObject();
    }
    return nullptr;
}

void ZoneGuide::lateUpdate() {
    eng::GameObject* zone = truck ? currentZone() : nullptr;
    show(beacon, zone != nullptr);
    show(mapMarker, zone != nullptr);
    if (!zone) {
        show(pointer, false);
        return;
    }
    const eng::Vec3 at = zone->transform().position();
    const eng::Vec3 from = truck->transform().position();
    eng::Vec3 to{at.x - from.x, 0, at.z - from.z};
    const float dist = to.length();
    // Which markers are up is the game's; where they stand only the picture shows, and the
    // next drawn frame puts them there.
    if (!gameObject().engine().drawsPictures()) {
        show(pointer, dist > nearDistance);
        return;
    }
    const float yaw = std::atan2(to.x, to.z) * eng::kRad2Deg;
    if (beacon) {
        beacon->transform().setPositionAndRotation(at, eng::Quat::identity());
    }
    if (mapMarker) {
        eng::Vec3 dir = dist > 1e-3f ? to / dist : eng::Vec3{};
        eng::Vec3 p = from + dir * std::min(dist, mapRange);
        mapMarker->transform().setPositionAndRotation({p.x, from.y, p.z},
                                                      eng::Quat::euler(0, yaw, 0));
    }
    show(pointer, dist > nearDistance);
    if (pointer && dist > nearDistance) {
        pointer->transform().setPositionAndRotation(from + eng::Vec3{0, pointerHeight, 0},
                                                    eng::Quat::euler(0, yaw, 0));
    }
}

void ZoneGuide::registerType(eng::TypeRegistry& r) {
    r.component<ZoneGuide>("ZoneGuide")
        .field("truck", &ZoneGuide::truck)
        .field("beacon", &ZoneGuide::beacon)
        .field("pointer", &ZoneGuide::pointer)
        .field("mapMarker", &ZoneGuide::mapMarker)
        .field("pointerHeight", &ZoneGuide::pointerHeight)
        .field("nearDistance", &ZoneGuide::nearDistance)
        .field("mapRange", &ZoneGuide::mapRange);
}

} // namespace hauler::mission
