// Quits the app at once when the device's back key (Escape) goes down.
#pragma once

#include "engine/core/Component.h"

class quitscript : public eng::Component {
public:
    void update() override;
};
