#include "engine/core/Subsystems.h"

#include <stdexcept>

namespace eng {

namespace {
Subsystems* gCurrent = nullptr;
} // namespace

Subsystems& Subsystems::current() {
    if (!gCurrent) {
        throw std::logic_error("no engine is running");
    }
    return *gCurrent;
}

Subsystems* Subsystems::currentOrNull() {
    return gCurrent;
}

void Subsystems::makeCurrent(Subsystems* subsystems) {
    gCurrent = subsystems;
}

} // namespace eng
