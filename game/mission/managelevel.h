// Level setup: when the play scene starts, switches on the group of the level
// chosen in the menu (the run's level) and puts the truck on that level's
// start marker. Any other level number sets up nothing.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

#include <array>

namespace eng {
class TypeRegistry;
}

namespace hauler::mission {

class managelevel : public eng::Component {
public:
    // Registers the type, its fields and operations under its authored name.
    static void registerType(eng::TypeRegistry& r);

    using Ref = eng::Handle<eng::GameObject>;
    static constexpr int kLevels = 15;

    // --- authored, in declaration order ---
    Ref L1, L2, L3, L4, L5, L6, L7, L8, L9, L10, L11, L12, L13, L14, L15;
    Ref player;
    // Only the world position and rotation of a marker are read.
    Ref ref1, ref2, ref3, ref4, ref5, ref6, ref7, ref8, ref9, ref10, ref11, ref12, ref13, ref14,
        ref15;

    // level<n> sets up level n whatever the stored level number is.
    void level1();
    void level2();
    void level3();
    void level4();
    void level5();
    void level6();
    void level7();
    void level8();
    void level9();
    void level10();
    void level11();
    void level12();
    void level13();
    void level14();
    void level15();

    void start() override;

    // The members behind L<n>, ref<n> and level<n>, indexed by n - 1.
    static constexpr std::array<Ref managelevel::*, kLevels> kGroups = {
        &managelevel::L1,  &managelevel::L2,  &managelevel::L3,  &managelevel::L4,
        &managelevel::L5,  &managelevel::L6,  &managelevel::L7,  &managelevel::L8,
        &managelevel::L9,  &managelevel::L10, &managelevel::L11, &managelevel::L12,
        &managelevel::L13, &managelevel::L14, &managelevel::L15};
    static constexpr std::array<Ref managelevel::*, kLevels> kMarkers = {
        &managelevel::ref1,  &managelevel::ref2,  &managelevel::ref3,  &managelevel::ref4,
        &managelevel::ref5,  &managelevel::ref6,  &managelevel::ref7,  &managelevel::ref8,
        &managelevel::ref9,  &managelevel::ref10, &managelevel::ref11, &managelevel::ref12,
        &managelevel::ref13, &managelevel::ref14, &managelevel::ref15};
    using Setup = void (managelevel::*)();
    static constexpr std::array<Setup, kLevels> kSetups = {
        &managelevel::level1,  &managelevel::level2,  &managelevel::level3,  &managelevel::level4,
        &managelevel::level5,  &managelevel::level6,  &managelevel::level7,  &managelevel::level8,
        &managelevel::level9,  &managelevel::level10, &managelevel::level11, &managelevel::level12,
        &managelevel::level13, &managelevel::level14, &managelevel::level15};

private:
    void setUp(int n);
};

} // namespace hauler::mission
