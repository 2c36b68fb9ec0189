// The level selection's lock display: when it starts it opens the levels 2 to
// the stored Unlock counter (button on, lock mark off). Level 1 is always open.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

namespace eng {
class TypeRegistry;
}

namespace hauler::flow {

class LOCKMANAGERSCRIPT : public eng::Component {
public:
    // Registers the type, its fields and operations under its authored name.
    static void registerType(eng::TypeRegistry& r);

    // --- authored, in declaration order: the level buttons, then the lock marks ---
    eng::Handle<eng::GameObject> b1, b2, b3, b4, b5, b6, b7, b8, b9, b10, b11, b12, b13, b14, b15;
    eng::Handle<eng::GameObject> lock1, lock2, lock3, lock4, lock5, lock6, lock7, lock8, lock9,
        lock10, lock11, lock12, lock13, lock14, lock15;

    // unlocklevelN opens levels 2 to N, in ascending order.
    void unlocklevel2();
    void unlocklevel3();
    void unlocklevel4();
    void unlocklevel5();
    void unlocklevel6();
    void unlocklevel7();
    void unlocklevel8();
    void unlocklevel9();
    void unlocklevel10();
    void unlocklevel11();
    void unlocklevel12();
    void unlocklevel13();
    void unlocklevel14();
    void unlocklevel15();

    void start() override;
};

} // namespace hauler::flow
