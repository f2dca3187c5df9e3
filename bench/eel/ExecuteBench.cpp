#include "platform/eel/eel.h"

#include <benchmark/benchmark.h>

// The absolute mode runs a transformation for every control and every feedback value on the main thread, so a run of
// a one-line text must cost well under a microsecond (goal: under 50 ns).
namespace {

void run(benchmark::State& state, const char* text) {
  eel::Vm vm;
  double* x = vm.registerVariable("x");
  double* y = vm.registerVariable("y");
  const std::unique_ptr<eel::Program> program = vm.compile(text);
  double value = 0.0;
  for (auto _ : state) {
    *x = *y = value;
    vm.execute(*program);
    benchmark::DoNotOptimize(*y);
    value = value < 1.0 ? value + 0.001 : 0.0;
  }
}

void executeOneMinusX(benchmark::State& state) {
  run(state, "y = 1 - x");
}
BENCHMARK(executeOneMinusX);

void executeHalfOfX(benchmark::State& state) {
  run(state, "y = x * 0.5");
}
BENCHMARK(executeHalfOfX);

void executeTypicalText(benchmark::State& state) {
  run(state, "y = x < 0.05 ? 0 : min(max((x - 0.05) / 0.95, 0), 1)^2;");
}
BENCHMARK(executeTypicalText);

// 1000 rounds of a small body: the cost of one loop round (goal: a whole run well under 50 us).
void executeLoop(benchmark::State& state) {
  run(state, "y = 0; i = 0; loop(1000, y += sin(i * x); i += 1)");
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(executeLoop);

// The worst a text can do: run into the instruction cap on every run (goal: about a millisecond per run, since a
// main-loop tick may apply many values).
void executeEndlessLoop(benchmark::State& state) {
  run(state, "while(1)");
}
BENCHMARK(executeEndlessLoop)->Unit(benchmark::kMillisecond);

// The same with the dearest instructions there are, function calls, in the body.
void executeEndlessLoopOfCalls(benchmark::State& state) {
  run(state, "while(y = sin(y + x) + cos(x) + pow(x + 1, 0.5) + atan2(y, 1) + 5)");
}
BENCHMARK(executeEndlessLoopOfCalls)->Unit(benchmark::kMillisecond);

}  // namespace
