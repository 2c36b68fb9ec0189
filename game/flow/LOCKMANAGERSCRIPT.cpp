#include "game/flow/LOCKMANAGERSCRIPT.h"

#include "engine/io/Prefs.h"
#include "game/flow/Panels.h"
#include "game/state/GameState.h"

namespace {

void open(const eng::Handle<eng::GameObject>& button, const eng::Handle<eng::GameObject>& lock) {
    flow::setShown(button, true);
    flow::setShown(lock, false);
}

} // namespace

void LOCKMANAGERSCRIPT::start() {
    int c = eng::Prefs::get(hauler::keys::unlock);
    if (c >= 15) {
        unlocklevel15();
        return;
    }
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

void LOCKMANAGERSCRIPT::unlocklevel2() {
    open(b2, lock2);
}

void LOCKMANAGERSCRIPT::unlocklevel3() {
    unlocklevel2();
    open(b3, lock3);
}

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

void LOCKMANAGERSCRIPT::unlocklevel15() {
    unlocklevel14();
    open(b15, lock15);
}
