// Cross-scene values that the flow writes but that other subsystems read and
// own by name: `totalenemy` belongs to the mission's `levelndscript`, and
// `isInternetChackingStart` to the services' `InternetManagerController`.
// The storage lives here, below both, so the flow never reaches up into the
// libraries that depend on it; the owners alias it as their class-wide fields
//     static inline int& totalenemy = GameState::totalenemy;
// and register it under their own class names. Both start afresh at launch.
#pragma once

struct GameState {
    // The target counter of the running level; 0 before every play-scene load.
    static inline int totalenemy = 0;
    // Set once the main menu has started; from then on connectivity is checked.
    static inline bool isInternetChackingStart = false;
};
