/*
 * Keeps the choice of truck in the game state's flow and not in the component. The two step
 * methods only change the number; update() brings the objects in line with it every frame.
 */
#include "game/flow/changetruck.h"

#include "engine/reflect/Reflect.h"
#include "game/flow/Panels.h"
#include "game/state/GameState.h"

namespace hauler::flow {

namespace {

// Returns a reference, so the increments and assignments below write straight into the game state.
int& trucknum() {
    return hauler::gameState().flow.trucknum;
}

} // namespace

void changetruck::update() {
    // Any number other than 1 or 2 leaves both trucks as they are.
    if (trucknum() == 1) {
        flow::setShown(Orange, true);
        flow::setShown(Red, false);
    } else if (trucknum() == 2) {
        flow::setShown(Orange, false);
        flow::setShown(Red, true);
    }
}

void changetruck::changetruck1() {
    ++trucknum();
    // Wraps upwards: 1 becomes 2, and 2 becomes 3 and then 1.
    if (trucknum() == 3) {
        trucknum() = 1;
    }
}

void changetruck::changetruck2() {
    --trucknum();
    // Wraps downwards: 2 becomes 1, and 1 becomes 0 and then 2.
    if (trucknum() == 0) {
        trucknum() = 2;
    }
}

void changetruck::registerType(eng::TypeRegistry& r) {
    r.component<changetruck>("changetruck")
        .field("Orange", &changetruck::Orange)
        .field("blue", &changetruck::blue)
        .field("Red", &changetruck::Red)
        .staticField("trucknum",
                     &hauler::runField<&hauler::GameState::flow, &hauler::FlowState::trucknum>)
        .op("changetruck1", &changetruck::changetruck1)
        .op("changetruck2", &changetruck::changetruck2);
}

} // namespace hauler::flow
