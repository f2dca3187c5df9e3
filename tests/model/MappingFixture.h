#pragma once
// A simulated REAPER with the wrapper's singletons alive (the mapping observes REAPER's arm events and handles
// target value changes on the main-thread run loop) and a recording owner. Mappings a test keeps in `mapping` are
// dropped before the singletons go; while wired, its target hears of REAPER's events and of the owner's containing
// track, as the target of an instance's mapping does.

#include <memory>
#include <string>
#include <utility>

#include "kestrum/Project.h"
#include "kestrum/Reaper.h"
#include "tessaron/model/AbsoluteMode.h"
#include "tessaron/model/Mapping.h"
#include "tessaron/plugin/TargetEventRelay.h"
#include "tests/support/model/FakeSource.h"
#include "tests/support/model/FakeTarget.h"
#include "tests/support/model/RecordingOwner.h"
#include "tests/support/reaper/SimulatedReaper.h"

namespace tessaron {

class MappingFixture : public SimulatedReaper {
 protected:
  void SetUp() override {
    SimulatedReaper::SetUp();
    if (HasFatalFailure()) {
      return;
    }
    kestrum::Reaper::destroyInstance();
    kestrum::Reaper::instance().activateHelperControlSurface();
    owner.project = kestrum::Project(reaper.currentProject());
    relay.start();
  }

  void TearDown() override {
    relay.stop();
    mapping.reset();
    kestrum::Reaper::destroyInstance();
    SimulatedReaper::TearDown();
  }

  // A mapping over a fake source and a fake target (kept in `mapping`; `source` and `target` point into it).
  void createFakeMapping(std::unique_ptr<Mode> mode = std::make_unique<AbsoluteMode>(), double targetValue = 0.25) {
    auto newSource = std::make_unique<FakeSource>(owner);
    auto newTarget = std::make_unique<FakeTarget>(targetValue);
    source = newSource.get();
    target = newTarget.get();
    mapping = Mapping::create(owner.createTargetContext(), owner, std::move(newSource), std::move(mode),
                              std::move(newTarget), true, true, "m");
  }

  // Replaces the mapping's target by a new fake target; returns it.
  FakeTarget& replaceTarget(std::unique_ptr<FakeTarget> newTarget) {
    target = newTarget.get();
    mapping->target.set(std::move(newTarget));
    return *target;
  }

  RecordingOwner owner;
  std::shared_ptr<Mapping> mapping;
  FakeSource* source = nullptr;
  FakeTarget* target = nullptr;

 private:
  TargetEventRelay relay{[this](const TargetEventRelay::Visit& visit) {
                           if (mapping && mapping->wired()) {
                             visit(*mapping->target.get());
                           }
                         },
                         owner.containingTrack};
};

}  // namespace tessaron
