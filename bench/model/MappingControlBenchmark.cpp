// One control value on its way through a mapping on the main thread: the source turns the matched CC message into a
// control value, the absolute mode computes the target value and the target sets it. The instance drains up to 100
// such values per main-loop tick, so a value must cost far less than a tick's share of REAPER's UI frame.
// Figure to reach (Release): the mapping itself (a target that only stores the value) under 200 ns per value.
// Measured on the 8-core session machine under heavy load (load average 48): 29 ns CPU per value.
// The whole road into the simulated REAPER's track volume is measured for reference only: its cost (about 17 us CPU
// per value) is the simulator's own API call log and notifications, not what REAPER would charge.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "kestrum/Project.h"
#include "kestrum/Reaper.h"
#include "kestrum/Track.h"
#include "platform/reaper/ReaperFunctions.h"
#include "sim/Driver.h"
#include "sim/FunctionTable.h"
#include "tessaron/model/AbsoluteMode.h"
#include "tessaron/model/CCValueSource.h"
#include "tessaron/model/Mapping.h"
#include "tessaron/targets/TrackVolumeTarget.h"
#include "tests/support/model/RecordingOwner.h"

namespace tessaron {
namespace {

// A target that only keeps the last value, so the figure is the mapping's own cost.
class StoringTarget : public Target {
 public:
  std::unique_ptr<Target> clone() const override { return std::make_unique<StoringTarget>(); }
  std::unique_ptr<kestrum::Parameter> createParameter() const override { return nullptr; }
  TargetType getType() const override { return TargetType::FxParameter; }
  void setValue(double newValue, bool) override { value = newValue; }
  void updateFromJson(const picojson::object&, const kestrum::Project&) override {}
  rx::Observable<bool> changed() const override { return rx::empty<bool>(); }
  std::string getLabel() const override { return "Storing"; }
  TargetCharacter getCharacter() const override { return TargetCharacter::Continuous; }
  double getCurrentValue() const override { return value; }

 private:
  double value = 0;
};

// The simulated REAPER with the wrapper's singletons, for the lifetime of one benchmark.
class SimulatedHost {
 public:
  SimulatedHost() {
    driver.reset();
    loadReaperFunctions(&sim::getFunction);
    kestrum::Reaper::instance().activateHelperControlSurface();
  }
  ~SimulatedHost() { kestrum::Reaper::destroyInstance(); }

  sim::Driver driver;
};

IMidiMsg controlChange(int value) { return IMidiMsg{0, 0xB0, 7, static_cast<std::uint8_t>(value)}; }

void runControlValues(benchmark::State& state, Mapping& mapping) {
  int value = 0;
  for (auto _ : state) {
    mapping.processSourceValue(controlChange(value));
    value = (value + 1) & 0x7f;
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_ControlValueThroughMapping(benchmark::State& state) {
  SimulatedHost host;
  RecordingOwner owner;
  std::shared_ptr<Mapping> mapping =
      Mapping::create(owner.createTargetContext(), owner, std::make_unique<CCValueSource>(owner, 0, 7),
                      std::make_unique<AbsoluteMode>(), std::make_unique<StoringTarget>(), true, true, "1");
  runControlValues(state, *mapping);
}
BENCHMARK(BM_ControlValueThroughMapping);

void BM_ControlValueThroughMappingToTrackVolume(benchmark::State& state) {
  SimulatedHost host;
  RecordingOwner owner;
  owner.project = kestrum::Project(host.driver.currentProject());
  const kestrum::Track track(host.driver.addTrack("controlled"), host.driver.currentProject());
  owner.containingTrack.onNext(track);
  std::shared_ptr<Mapping> mapping = Mapping::create(
      owner.createTargetContext(), owner, std::make_unique<CCValueSource>(owner, 0, 7),
      std::make_unique<AbsoluteMode>(), std::make_unique<TrackVolumeTarget>(owner.containingTrack, owner.project),
      true, true, "1");
  runControlValues(state, *mapping);
}
BENCHMARK(BM_ControlValueThroughMappingToTrackVolume);

}  // namespace
}  // namespace tessaron
