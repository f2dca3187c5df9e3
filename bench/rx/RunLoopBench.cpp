// Posting a task to a run loop and dispatching it (the road of every item observed on the main thread). Figure to
// reach: < 1 us per schedule+dispatch.

#include <benchmark/benchmark.h>

#include <chrono>

#include "platform/rx/rx.h"

namespace {

void runLoopScheduleAndDispatch(benchmark::State& state) {
  rx::RunLoop loop;
  rx::Worker worker = loop.scheduler().createWorker();
  long ran = 0;
  const int batch = static_cast<int>(state.range(0));
  for (auto _ : state) {
    for (int i = 0; i < batch; ++i) {
      worker.schedule([&ran] { ++ran; });
    }
    loop.runDispatchPhase(std::chrono::milliseconds(50));
  }
  benchmark::DoNotOptimize(ran);
  state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(runLoopScheduleAndDispatch)->Arg(1)->Arg(100);

void observeOnDelivery(benchmark::State& state) {
  rx::RunLoop loop;
  rx::Subject<int> subject;
  long sum = 0;
  subject.observable().observeOn(loop.scheduler()).subscribe([&sum](int v) { sum += v; });
  int value = 0;
  for (auto _ : state) {
    subject.onNext(++value);
    loop.runDispatchPhase(std::chrono::milliseconds(50));
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(observeOnDelivery);

}  // namespace
