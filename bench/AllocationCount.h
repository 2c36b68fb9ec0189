// Counts the process's heap allocations (every operator new), so that a
// benchmark can report how many a frame makes, and on request records where
// they come from.
#pragma once

#include <cstdint>
#include <cstdio>

namespace bench {

std::uint64_t allocationCount();

// Records the call stack of each allocation from now on, up to a fixed number
// of stacks (the recording itself allocates nothing), until stopTracing().
void startTracing();
void stopTracing();
// Prints the stacks recorded since startTracing(), one frame a line
// (function, module and offset, for addr2line), and forgets them.
void printTrace(std::FILE* out);

} // namespace bench
