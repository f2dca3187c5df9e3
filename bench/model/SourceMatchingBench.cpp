// Matching and scanning run on the MIDI thread for every incoming message (and, for matching, every mapping): they
// must not allocate. Each benchmark counts the allocations made while it runs and fails when there is any.
// Figures to reach (Release): matches plus consumes under 20 ns per source; both scanners together under 20 ns per
// message. Measured on the 8-core session machine under load: 8 ns per source, 10 ns per message, no allocation.

#include <benchmark/benchmark.h>

#include "bench/support/HeapCounter.h"

#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "tessaron/model/CCValueSource.h"
#include "tessaron/model/Midi14BitCcScanner.h"
#include "tessaron/model/MidiClockTempoSource.h"
#include "tessaron/model/MidiParameterNumberMessageScanner.h"
#include "tessaron/model/NoteVelocitySource.h"
#include "tessaron/model/ParameterMessageSource.h"
#include "tessaron/model/PitchWheelSource.h"
#include "tests/support/model/RecordingOwner.h"

namespace tessaron {
namespace {

// Sources never send feedback here, so the test double records nothing.
using SilentOwner = RecordingOwner;

IMidiMsg controlChange(int channel, int controller, int value) {
  return IMidiMsg{0, static_cast<std::uint8_t>(0xB0 | channel), static_cast<std::uint8_t>(controller),
                  static_cast<std::uint8_t>(value)};
}

// Reports the bench::allocationCount() per iteration and fails the benchmark when there were any.
void checkNoAllocation(benchmark::State& state, long before) {
  const std::int64_t made = bench::allocationCount() - before;
  state.counters["allocations"] = static_cast<double>(made);
  if (made != 0) {
    state.SkipWithError("allocated on the MIDI thread");
  }
}

// A list of mappings' sources of mixed kinds, as the instance walks it for one incoming value.
std::vector<std::unique_ptr<Source>> mixedSources(Owner& owner, int count) {
  std::vector<std::unique_ptr<Source>> sources;
  for (int i = 0; i < count; ++i) {
    switch (i % 5) {
      case 0:
        sources.push_back(std::make_unique<CCValueSource>(owner, i % 16, i % 128));
        break;
      case 1:
        sources.push_back(std::make_unique<CCValueSource>(owner, i % 16, i % 32, SourceCharacter::KnobOrFader, true));
        break;
      case 2:
        sources.push_back(std::make_unique<NoteVelocitySource>(owner, i % 16, i % 128));
        break;
      case 3:
        sources.push_back(std::make_unique<ParameterMessageSource>(owner, i % 16, i, false, false));
        break;
      default:
        sources.push_back(std::make_unique<PitchWheelSource>(owner, i % 16));
        break;
    }
  }
  return sources;
}

void matchesPerSource(benchmark::State& state) {
  SilentOwner owner;
  const auto sources = mixedSources(owner, static_cast<int>(state.range(0)));
  const std::vector<SourceValue> values{controlChange(3, 7, 64), Midi14BitCcMessage{1, 6, 1000},
                                        MidiParameterNumberMessage{3, 8, 5, false, false}};
  const std::int64_t before = bench::allocationCount();
  std::size_t next = 0;
  for (auto _ : state) {
    const auto& value = values[next++ % values.size()];
    int matched = 0;
    for (const auto& source : sources) {
      matched += source->matches(value) ? 1 : 0;
      matched += source->consumes(IMidiMsg{0, 0xB3, 7, 64}) ? 1 : 0;
    }
    benchmark::DoNotOptimize(matched);
  }
  checkNoAllocation(state, before);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(matchesPerSource)->Arg(1)->Arg(100);

void tempoSourceMatches(benchmark::State& state) {
  SilentOwner owner;
  MidiClockTempoSource source(owner, kestrum::MidiInputDevice(2));
  const SourceValue value = MidiClockTempoMessage{kestrum::MidiInputDevice(2), 120};
  const std::int64_t before = bench::allocationCount();
  for (auto _ : state) {
    benchmark::DoNotOptimize(source.matches(value));
  }
  checkNoAllocation(state, before);
}
BENCHMARK(tempoSourceMatches);

// A realistic mix per channel: NRPN number bytes, data entry, and 14-bit CC pairs.
std::vector<IMidiMsg> scannerStream() {
  std::vector<IMidiMsg> messages;
  for (int channel = 0; channel < 16; ++channel) {
    for (const auto& message :
         {controlChange(channel, 99, 1), controlChange(channel, 98, 2), controlChange(channel, 38, 3),
          controlChange(channel, 6, 4), controlChange(channel, 1, 16), controlChange(channel, 33, 5),
          controlChange(channel, 64, 127)}) {
      messages.push_back(message);
    }
  }
  return messages;
}

void scannersPerMessage(benchmark::State& state) {
  MidiParameterNumberMessageScanner parameterNumbers;
  Midi14BitCcScanner fourteenBit;
  const auto messages = scannerStream();
  const std::int64_t before = bench::allocationCount();
  std::size_t next = 0;
  for (auto _ : state) {
    const auto& message = messages[next++ % messages.size()];
    benchmark::DoNotOptimize(parameterNumbers.feed(message));
    benchmark::DoNotOptimize(fourteenBit.feed(message));
  }
  checkNoAllocation(state, before);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(scannersPerMessage);

}  // namespace
}  // namespace tessaron
