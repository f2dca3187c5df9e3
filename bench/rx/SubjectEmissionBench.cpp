// Emitting on a subject must cost well under a microsecond per observer and allocate nothing (the incoming-MIDI
// subject emits on the audio thread). Figures to reach: 1 observer < 50 ns, 100 observers < 2 us per item.

#include <benchmark/benchmark.h>

#include <vector>

#include "platform/rx/rx.h"

namespace {

void subjectEmission(benchmark::State& state) {
  rx::Subject<int> subject;
  long sum = 0;
  for (int i = 0; i < state.range(0); ++i) {
    subject.observable().subscribe([&sum](int v) { sum += v; });
  }
  int value = 0;
  for (auto _ : state) {
    subject.onNext(++value);
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(subjectEmission)->Arg(1)->Arg(100);

void filteredSubjectEmission(benchmark::State& state) {
  rx::Subject<int> subject;
  long sum = 0;
  for (int i = 0; i < state.range(0); ++i) {
    subject.observable().filter([i](int v) { return v % 100 == i; }).map([](int v) { return v * 2; }).subscribe(
        [&sum](int v) { sum += v; });
  }
  int value = 0;
  for (auto _ : state) {
    subject.onNext(++value);
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(filteredSubjectEmission)->Arg(1)->Arg(100);

// A large mapping list registers thousands of observers on the instance's subjects and drops them again on the next
// load: both must cost linear time in the number of observers (per observer the same at 100 and 10000).
void subscribingAndUnsubscribingMany(benchmark::State& state) {
  rx::Subject<int> subject;
  const auto count = static_cast<std::size_t>(state.range(0));
  std::vector<rx::Subscription> subscriptions;
  subscriptions.reserve(count);
  for (auto _ : state) {
    for (std::size_t i = 0; i < count; ++i) {
      subscriptions.push_back(subject.observable().subscribe([](int) {}));
    }
    for (const rx::Subscription& subscription : subscriptions) {
      subscription.unsubscribe();
    }
    subscriptions.clear();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(subscribingAndUnsubscribingMany)->Arg(100)->Arg(10000);

}  // namespace
