/*
 * Replaces the program's global operator new with a version that bumps a counter, then reads that
 * counter before and after a burst of emissions through subjects, an operator chain and a merge.
 * All subscriptions are made before the measured stretch, because subscribing allocates and would
 * spoil the expected zero.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/rx/rx.h"

// Counts every allocation of this test program, to show that emitting allocates nothing.
namespace {
std::atomic<long> allocations{0};
}

void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null with memory still to be had; asking for one byte keeps that from
  // being thrown as bad_alloc.
  if (void* p = std::malloc(size == 0 ? 1 : size)) {
    return p;
  }
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

template <class Emit>
long allocationsDuring(Emit emit) {
  const long before = allocations.load();
  emit();
  return allocations.load() - before;
}

TEST(EmissionAllocation, SteadyStateEmissionAllocatesNothing) {
  rx::Subject<int> subject;
  rx::BehaviorSubject<int> behaviour(0);
  long sum = 0;
  for (int i = 0; i < 100; ++i) {
    subject.observable().subscribe([&sum](int v) { sum += v; });
  }
  // 100 items stay under the take limit of 1000, so this chain is still live throughout the
  // measured loop.
  subject.observable().filter([](int v) { return v > 0; }).map([](int v) { return v * 2; }).take(1000).skip(1).subscribe(
      [&sum](int v) { sum += v; });
  rx::merge(subject.observable(), behaviour.observable()).subscribe([&sum](int v) { sum += v; });
  behaviour.observable().subscribe([&sum](int v) { sum += v; });

  const long during = allocationsDuring([&] {
    for (int i = 1; i <= 100; ++i) {
      subject.onNext(i);
      behaviour.onNext(i);
    }
  });

  EXPECT_EQ(during, 0);
  EXPECT_GT(sum, 0);
  EXPECT_GT(allocations.load(), 0);  // the counter does count (subscribing allocates)
}

}  // namespace
