#pragma once
// Counts the program's heap use by replacing the global allocation functions. A benchmark that calls one of these
// functions links the replacement in (it comes with this object file); reading the counters before and after a piece
// of work gives what that work allocated. Any thread.

#include <cstdint>

namespace bench {

// Allocations made since the program started.
std::int64_t allocationCount();
// Bytes and blocks allocated and not yet freed, as usable sizes: what the heap really hands out.
std::int64_t liveHeapBytes();
std::int64_t liveHeapBlocks();

}  // namespace bench
