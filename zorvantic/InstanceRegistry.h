#pragma once

#include <set>
#include <string>

#include "platform/reaper/reaper.h"
#include "zorvantic/FxLocation.h"

namespace zorvantic {

class ReaperVstPlug;

// The live, registered instances of one plug-in product in this process. It hands out instance IDs, and finds an
// instance's FX on a track by asking every FX there for the named configuration parameter "<product>Instance",
// which each instance answers with its ID.
//
// One registry lives for the whole process. It changes only while an instance is constructed (inside the VST entry
// point's mutex) or destroyed, and is read on REAPER's main thread; it has no lock of its own, and searches walk a
// copy of the set. The FX searches call REAPER (main thread).
class InstanceRegistry {
 public:
  // `instanceIdParamIndex` is the framework parameter showing the instance ID; -1 switches registration off.
  InstanceRegistry(std::string productName, int instanceIdParamIndex);
  InstanceRegistry(const InstanceRegistry&) = delete;
  InstanceRegistry& operator=(const InstanceRegistry&) = delete;

  // Adds the instance and returns its ID: one more than the highest ID of the instances registered before (its
  // own is still -1), 0 for the first.
  int registerInstance(ReaperVstPlug& instance);
  // Absent instances are ignored.
  void unregisterInstance(ReaperVstPlug& instance);
  // The highest ID of all registered instances, -1 when there is none.
  int maxInstanceId() const;
  bool holdsExactlyOne() const { return instances_.size() == 1; }
  // A copy, so that registering or removing during a walk does not disturb the walk.
  std::set<ReaperVstPlug*> instances() const { return instances_; }

  const std::string& productName() const { return productName_; }
  int instanceIdParamIndex() const { return instanceIdParamIndex_; }
  const std::string& configParamName() const { return configParamName_; }

  // The instance ID that the FX at `fxIndex` of the track's normal or input chain answers; -1 when it answers
  // nothing usable (it is not an instance of this product, or not registered).
  int readInstanceId(MediaTrack* track, int fxIndex, bool isInputFx) const;
  // The first FX of the chain whose ID is `wantedId` (any registered instance when -1); the empty location when
  // none. The chain's length is read again before every step, so a chain that shrinks meanwhile is never overrun.
  FxLocation findFxInChain(MediaTrack* track, bool isInputFx, int wantedId) const;
  // The normal chain first, then the input chain; the empty location for a null track.
  FxLocation findFxOnTrack(MediaTrack* track, int wantedId) const;

 private:
  std::set<ReaperVstPlug*> instances_;
  const int instanceIdParamIndex_;
  const std::string productName_;
  const std::string configParamName_;
};

}  // namespace zorvantic
