// Turns and sizes an object that enters one of the triggers named "1", "2"
// and "3", once per entry.
#pragma once

#include "engine/Collider.h"
#include "engine/Component.h"

class triggercheck : public eng::Component {
public:
    void onTriggerEnter(eng::Collider& other) override;
};
