/*
 * Opens the level buttons that the player's saved progress allows. At start the saved number
 * selects one unlock method, and that method first calls the one below it, so a single call opens
 * every level from 2 up to its own. Nothing here closes a level again: those above the saved
 * number keep the state they had before start. The closed look therefore has to be set up
 * beforehand.
 */
#include "game/flow/LOCKMANAGERSCRIPT.h"

#include "engine/io/Prefs.h"
#include "engine/reflect/Reflect.h"
#include "game/flow/Panels.h"
#include "game/state/GameState.h"

namespace hauler::flow {

namespace {

// Shows the button and hides its lock as a pair, so the two do not disagree for a level.
void open(const eng::Handle<eng::GameObject>& button, const eng::Handle<eng::GameObject>& lock) {
    flow::setShown(button, true);
    flow::setShown(lock, false);
}

} // namespace

void LOCKMANAGERSCRIPT::start() {
    int c = eng::Prefs::get(hauler::keys::unlock);
    // Values above the last level are treated as 15, so a saved 20 still opens everything. Without
    // this test they would fall to the default case and open nothing.
    if (c >= 15) {
        unlocklevel15();
        return;
    }
    // Handles 2 to 14 only. Adding a level 16 means adding its method, giving 15 a case here and
    // raising the threshold above to 16.
    switch (c) {
    case 2:
        unlocklevel2();
        break;
    case 3:
        unlocklevel3();
        break;
    case 4:
        unlocklevel4();
        break;
    case 5:
        unlocklevel5();
        break;
    case 6:
        unlocklevel6();
        break;
    case 7:
        unlocklevel7();
        break;
    case 8:
        unlocklevel8();
        break;
    case 9:
        unlocklevel9();
        break;
    case 10:
        unlocklevel10();
        break;
    case 11:
        unlocklevel11();
        break;
    case 12:
        unlocklevel12();
        break;
    case 13:
        unlocklevel13();
        break;
    case 14:
        unlocklevel14();
        break;
    default: // 1, 0 or negative: only level 1, which is always open
        break;
    }
}

// The bottom of the chain: it calls no lower method, which is where the descent from any higher
// level ends.
void LOCKMANAGERSCRIPT::unlocklevel2() {
    open(b2, lock2);
}

void LOCKMANAGERSCRIPT::unlocklevel3() {
    unlocklevel2();
    open(b3, lock3);
}

// A saved 4 arrives here, goes down through 3 to 2, and then opens 2, 3 and 4 in that order on the
// way back.
void LOCKMANAGERSCRIPT::unlocklevel4() {
    unlocklevel3();
    open(b4, lock4);
}

void LOCKMANAGERSCRIPT::unlocklevel5() {
    unlocklevel4();
    open(b5, lock5);
}

void LOCKMANAGERSCRIPT::unlocklevel6() {
    unlocklevel5();
    open(b6, lock6);
}

void LOCKMANAGERSCRIPT::unlocklevel7() {
    unlocklevel6();
    open(b7, lock7);
}

void LOCKMANAGERSCRIPT::unlocklevel8() {
    unlocklevel7();
    open(b8, lock8);
}

void LOCKMANAGERSCRIPT::unlocklevel9() {
    unlocklevel8();
    open(b9, lock9);
}

void LOCKMANAGERSCRIPT::unlocklevel10() {
    unlocklevel9();
    open(b10, lock10);
}

void LOCKMANAGERSCRIPT::unlocklevel11() {
    unlocklevel10();
    open(b11, lock11);
}

void LOCKMANAGERSCRIPT::unlocklevel12() {
    unlocklevel11();
    open(b12, lock12);
}

void LOCKMANAGERSCRIPT::unlocklevel13() {
    unlocklevel12();
    open(b13, lock13);
}

void LOCKMANAGERSCRIPT::unlocklevel14() {
    unlocklevel13();
    open(b14, lock14);
}

// The longest chain, with fourteen pairs opened, 2 to 15. Breaking one link in the methods above
// would leave all levels below that link closed for every higher saved value.
void LOCKMANAGERSCRIPT::unlocklevel15() {
    unlocklevel14();
    open(b15, lock15);
}

void LOCKMANAGERSCRIPT::registerType(eng::TypeRegistry& r) {
    // The builder is kept in a local so that the fields and operations can be added one statement
    // at a time.
    auto lock = r.component<LOCKMANAGERSCRIPT>("LOCKMANAGERSCRIPT");
    lock.field("b1", &LOCKMANAGERSCRIPT::b1);
    lock.field("b2", &LOCKMANAGERSCRIPT::b2);
    lock.field("b3", &LOCKMANAGERSCRIPT::b3);
    lock.field("b4", &LOCKMANAGERSCRIPT::b4);
    lock.field("b5", &LOCKMANAGERSCRIPT::b5);
    lock.field("b6", &LOCKMANAGERSCRIPT::b6);
    lock.field("b7", &LOCKMANAGERSCRIPT::b7);
    lock.field("b8", &LOCKMANAGERSCRIPT::b8);
    lock.field("b9", &LOCKMANAGERSCRIPT::b9);
    lock.field("b10", &LOCKMANAGERSCRIPT::b10);
    lock.field("b11", &LOCKMANAGERSCRIPT::b11);
    lock.field("b12", &LOCKMANAGERSCRIPT::b12);
    lock.field("b13", &LOCKMANAGERSCRIPT::b13);
    lock.field("b14", &LOCKMANAGERSCRIPT::b14);
    lock.field("b15", &LOCKMANAGERSCRIPT::b15);
    lock.field("lock1", &LOCKMANAGERSCRIPT::lock1);
    lock.field("lock2", &LOCKMANAGERSCRIPT::lock2);
    lock.field("lock3", &LOCKMANAGERSCRIPT::lock3);
    lock.field("lock4", &LOCKMANAGERSCRIPT::lock4);
    lock.field("lock5", &LOCKMANAGERSCRIPT::lock5);
    lock.field("lock6", &LOCKMANAGERSCRIPT::lock6);
    lock.field("lock7", &LOCKMANAGERSCRIPT::lock7);
    lock.field("lock8", &LOCKMANAGERSCRIPT::lock8);
    lock.field("lock9", &LOCKMANAGERSCRIPT::lock9);
    lock.field("lock10", &LOCKMANAGERSCRIPT::lock10);
    lock.field("lock11", &LOCKMANAGERSCRIPT::lock11);
    lock.field("lock12", &LOCKMANAGERSCRIPT::lock12);
    lock.field("lock13", &LOCKMANAGERSCRIPT::lock13);
    lock.field("lock14", &LOCKMANAGERSCRIPT::lock14);
    lock.field("lock15", &LOCKMANAGERSCRIPT::lock15);
    // Each operation can be invoked on its own, whatever number is saved. Calling unlocklevel5
    // opens levels 2 to 5 on screen but writes nothing to the preferences, so the next start goes
    // by the saved number again.
    lock.op("unlocklevel2", &LOCKMANAGERSCRIPT::unlocklevel2);
    lock.op("unlocklevel3", &LOCKMANAGERSCRIPT::unlocklevel3);
    lock.op("unlocklevel4", &LOCKMANAGERSCRIPT::unlocklevel4);
    lock.op("unlocklevel5", &LOCKMANAGERSCRIPT::unlocklevel5);
    lock.op("unlocklevel6", &LOCKMANAGERSCRIPT::unlocklevel6);
    lock.op("unlocklevel7", &LOCKMANAGERSCRIPT::unlocklevel7);
    lock.op("unlocklevel8", &LOCKMANAGERSCRIPT::unlocklevel8);
    lock.op("unlocklevel9", &LOCKMANAGERSCRIPT::unlocklevel9);
    lock.op("unlocklevel10", &LOCKMANAGERSCRIPT::unlocklevel10);
    lock.op("unlocklevel11", &LOCKMANAGERSCRIPT::unlocklevel11);
    lock.op("unlocklevel12", &LOCKMANAGERSCRIPT::unlocklevel12);
    lock.op("unlocklevel13", &LOCKMANAGERSCRIPT::unlocklevel13);
    lock.op("unlocklevel14", &LOCKMANAGERSCRIPT::unlocklevel14);
    lock.op("unlocklevel15", &LOCKMANAGERSCRIPT::unlocklevel15);
}

} // namespace hauler::flow
