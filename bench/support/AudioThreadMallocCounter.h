#pragma once
// Counts the heap blocks that code marked as audio-thread code (rt::AudioThreadScope) takes and gives back, at the
// level of malloc and free, so that operator new, the containers and C code are all seen. A benchmark that calls
// one of these functions links the counting malloc in (it comes with this object file and replaces the C library's
// for that program only). Any thread.

#include <cstdint>

namespace bench {

std::int64_t audioThreadMallocs();
std::int64_t audioThreadFrees();

}  // namespace bench
