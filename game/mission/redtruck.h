// Sets the showcase's vehicle number back to 1 when the play scene starts.
#pragma once

#include "engine/core/Component.h"

class redtruck : public eng::Component {
public:
    void start() override;
};
