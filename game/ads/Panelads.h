// A marker that screens carry; it has no behaviour of its own.
#pragma once

#include "engine/Component.h"

class Panelads : public eng::Component {};
