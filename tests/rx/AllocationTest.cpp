#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <string>

#include "platform/rx/rx.h"

// Counts every allocation and every free of this test program: emitting must allocate nothing, and a subscription
// must take no more heap blocks than the few it needs (a large mapping list holds thousands of them).
namespace {
std::atomic<long> allocations{0};
std::atomic<long> frees{0};
}  // namespace

void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) {
    return p;
  }
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  if (p != nullptr) {
    frees.fetch_add(1, std::memory_order_relaxed);
  }
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

namespace {

template <class Emit>
long allocationsDuring(Emit emit) {
  const long before = allocations.load();
  emit();
  return allocations.load() - before;
}

long liveBlocks() { return allocations.load() - frees.load(); }

TEST(EmissionAllocation, SteadyStateEmissionAllocatesNothing) {
  rx::Subject<int> subject;
  rx::BehaviorSubject<int> behaviour(0);
  long sum = 0;
  for (int i = 0; i < 100; ++i) {
    subject.observable().subscribe([&sum](int v) { sum += v; });
  }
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

// An item observed on a run loop waits there as an action: that one allocation, and no cancel handle of its own.
TEST(EmissionAllocation, AnItemObservedOnARunLoopTakesOneAllocation) {
  rx::Subject<int> subject;
  rx::RunLoop loop;
  int seen = 0;
  subject.observable().observeOn(loop.scheduler()).subscribe([&seen](int) { ++seen; });
  const auto emitAndDispatch = [&] {
    for (int i = 0; i < 4; ++i) {
      subject.onNext(i);
    }
    while (!loop.empty()) {
      loop.dispatchOne();
    }
  };
  emitAndDispatch();  // the loop's queue has its room

  EXPECT_EQ(allocationsDuring(emitAndDispatch), 4);
  EXPECT_EQ(seen, 8);
}

// The heap blocks a subscription holds while it lasts, for the ways the code base subscribes most: a subject's
// observer with a handler that holds a shared object (a mapping's alive token, say), a behaviour subject's, a lazy
// subject's, one delivered on a run loop, one to two merged subjects. The sources exist already, each with two
// observers (and so an observer list of its own), except the lazy subject that the first subscription makes (its
// state stays with it; its one observer lives inside). Ending the subscription gives every other block back.
TEST(SubscriptionAllocation, ASubscriptionHoldsItsFewBlocksUntilItEnds) {
  rx::Subject<int> subject;
  rx::Subject<int> other;
  rx::BehaviorSubject<int> behaviour(0);
  rx::LazySubject<int> lazy;
  rx::LazySubject<int> unmade;
  rx::RunLoop loop;
  for (const rx::Observable<int>& source : {subject.observable(), other.observable(), behaviour.observable(),
                                            lazy.observable()}) {
    source.subscribe([](int) {});
    source.subscribe([](int) {});
  }
  const auto held = std::make_shared<int>(0);
  const auto handler = [held](int) {};
  struct Case {
    std::string name;
    std::function<rx::Subscription()> subscribe;
    long blocks;
    long kept = 0;
  };
  const Case cases[] = {
      {"subject", [&] { return subject.observable().subscribe(handler); }, 1},
      {"behaviour subject", [&] { return behaviour.observable().subscribe(handler); }, 1},
      {"lazy subject", [&] { return lazy.observable().subscribe(handler); }, 1},
      {"lazy subject's first", [&] { return unmade.observable().subscribe(handler); }, 2, 1},
      {"observeOn", [&] { return subject.observable().observeOn(loop.scheduler()).subscribe(handler); }, 2},
      {"merge", [&] { return rx::merge(subject.observable(), other.observable()).subscribe(handler); }, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const long before = liveBlocks();
    {
      const rx::Subscription subscription = c.subscribe();
      EXPECT_EQ(liveBlocks() - before, c.blocks);
      subscription.unsubscribe();
    }
    EXPECT_EQ(liveBlocks() - before, c.kept);
  }
}

}  // namespace
