#include "engine/time/Sequence.h"

#include "engine/core/Engine.h"

#include <stdexcept>

namespace eng {

Sequence& Sequence::operator=(Sequence&& other) noexcept {
    if (this != &other) {
        if (handle_) {
            handle_.destroy();
        }
        handle_ = other.handle_;
        other.handle_ = {};
    }
    return *this;
}

Sequence::~Sequence() {
    if (handle_) {
        handle_.destroy();
    }
}

namespace detail {
void suspendSequence(Sequence::HandleType h, WaitKind kind, double seconds) {
    std::uint32_t record = h.promise().record;
    if (record == 0) {
        throw std::logic_error("a timed sequence waited without being started on a component");
    }
    h.promise().engine->suspendSequence(record, kind, seconds);
}
} // namespace detail

} // namespace eng
