#include "tessaron/plugin/LearnSourceForLastTouchedTarget.h"

#include <boost/optional.hpp>
#include <memory>

#include "kestrum/Reaper.h"
#include "kestrum/TrackParameter.h"
#include "tessaron/model/OwnChangeScope.h"
#include "tessaron/model/OwnGestureScope.h"
#include "tessaron/plugin/Tessaron.h"

namespace tessaron {

namespace {

// The first instance of REAPER's current project that `fits`. Walks a copy of the registry, so an instance that
// an operation adds or removes meanwhile cannot upset the walk.
template <class Predicate>
Tessaron* firstInstanceOfCurrentProject(Predicate fits) {
  const kestrum::Project currentProject = kestrum::Reaper::instance().currentProject();
  for (zorvantic::ReaperVstPlug* plug : Tessaron::registry().instances()) {
    auto* instance = dynamic_cast<Tessaron*>(plug);
    if (instance && instance->containingProject() == currentProject && fits(*instance)) {
      return instance;
    }
  }
  return nullptr;
}

Tessaron* chooseInstance(const kestrum::Parameter& parameter) {
  if (Tessaron* instance = findInstanceWithMappingForParameter(parameter)) {
    return instance;
  }
  if (parameter.isTrackParameter()) {
    if (Tessaron* instance = findInstanceOnTrack(dynamic_cast<const kestrum::TrackParameter&>(parameter).track())) {
      return instance;
    }
  }
  return findInstanceInCurrentProject();
}

}  // namespace

Tessaron* findInstanceWithMappingForParameter(const kestrum::Parameter& parameter) {
  return firstInstanceOfCurrentProject(
      [&parameter](const Tessaron& instance) { return instance.findMappingWithTargetParameter(parameter) != nullptr; });
}

Tessaron* findInstanceOnTrack(const kestrum::Track& track) {
  return firstInstanceOfCurrentProject([&track](const Tessaron& instance) {
    const boost::optional<kestrum::Track> containingTrack = instance.containingTrack().value();
    return containingTrack && *containingTrack == track;
  });
}

Tessaron* findInstanceInCurrentProject() {
  return firstInstanceOfCurrentProject([](const Tessaron&) { return true; });
}

void learnSourceForLastTouchedTarget(const LastTouchedParameter& lastTouched) {
  const std::unique_ptr<kestrum::Parameter> parameter = lastTouched.clone();
  if (!parameter) {
    return;
  }
  Tessaron* instance = chooseInstance(*parameter);
  if (!instance) {
    kestrum::Reaper::instance().showConsoleMessage("Please add a Tessaron FX to this project first!");
    return;
  }
  const boost::optional<kestrum::Track> track = instance->containingTrack().value();
  if (!track) {
    return;
  }
  {
    // REAPER reports the arming (or selecting) inside the call: the plug-in's own change, which no instance's target
    // learning takes for the user's touch, and its own gesture, which leaves the parameter the user touched the last
    // touched one, so that a second run finds its mapping again.
    const OwnChangeScope ownChange;
    const OwnGestureScope ownGesture;
    track->arm(true);
  }
  instance->learnSourceForTarget(*parameter);
}

}  // namespace tessaron
