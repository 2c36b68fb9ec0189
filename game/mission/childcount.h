// A cargo component without fields or behaviour, declared by the game for its scenes.
#pragma once

#include "engine/core/Component.h"

class childcount : public eng::Component {};
