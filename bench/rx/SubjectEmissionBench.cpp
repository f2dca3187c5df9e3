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

}  // namespace
