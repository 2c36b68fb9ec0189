// A marker that screens carry; it has no behaviour of its own.
#pragma once

#include "engine/core/Component.h"

class MENULOADADS : public eng::Component {};
