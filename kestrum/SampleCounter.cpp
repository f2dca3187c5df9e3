/*
 * Sums block lengths with relaxed atomics: no addition is lost, but reading the total orders no
 * other memory.
 */
#include "kestrum/SampleCounter.h"

#include <atomic>

namespace kestrum {

namespace {

std::atomic<std::int64_t> samples{0};

}  // namespace

std::int64_t SampleCounter::now() { return samples.load(std::memory_order_relaxed); }

void SampleCounter::advance(int blockLength) { samples.fetch_add(blockLength, std::memory_order_relaxed); }

}  // namespace kestrum
