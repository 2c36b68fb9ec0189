// Turns and sizes an object that enters one of the triggers named "1", "2"
// and "3", once per entry.
#pragma once

#include "engine/core/Component.h"
#include "engine/physics/Collider.h"

class triggercheck : public eng::Component {
public:
    void onTriggerEnter(eng::Collider& other) override;
};
