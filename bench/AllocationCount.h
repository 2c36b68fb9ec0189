// Counts the process's heap allocations (every operator new), so that a
// benchmark can report how many a frame makes.
#pragma once

#include <cstdint>

namespace bench {
std::uint64_t allocationCount();
} // namespace bench
