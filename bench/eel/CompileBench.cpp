#include "platform/eel/eel.h"

#include <benchmark/benchmark.h>

// Compiling happens when a user edits a transformation or a mapping is loaded, on the main thread: a typical text
// must compile in a few microseconds (goal: under 10 us).
namespace {

void compileTypicalText(benchmark::State& state) {
  eel::Vm vm;
  vm.registerVariable("x");
  vm.registerVariable("y");
  const char* text = "// gentle curve with a dead zone\r\ny = x < 0.05 ? 0 : min(max((x - 0.05) / 0.95, 0), 1)^2;";
  for (auto _ : state) {
    benchmark::DoNotOptimize(vm.compile(text));
  }
}
BENCHMARK(compileTypicalText);

void compileShortText(benchmark::State& state) {
  eel::Vm vm;
  for (auto _ : state) {
    benchmark::DoNotOptimize(vm.compile("y = 1 - x"));
  }
}
BENCHMARK(compileShortText);

}  // namespace
