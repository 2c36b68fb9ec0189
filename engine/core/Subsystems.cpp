/*
 * Guarded way to the current engine's table, which is never returned null.
 */
#include "engine/core/Subsystems.h"

#include <stdexcept>

namespace eng {

Subsystems& Subsystems::current() {
    if (!current_) {
        throw std::logic_error("no engine is running");
    }
    return *current_;
}

} // namespace eng
