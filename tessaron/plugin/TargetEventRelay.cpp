/*
 * Turns each REAPER track or FX event into one handler call per target. start() fills the
 * subscription bag; its lambdas pass their item to relay(), which checks the thread and lets the
 * injected forEachTarget_ supply the targets. The plug-in's walker gets them from
 * visitWiredTargets. The lambdas capture a raw this, so the subscriptions must end before the
 * relay goes, which its destructor sees to.
 */
#include "tessaron/plugin/TargetEventRelay.h"

#include <memory>
#include <utility>
#include <vector>

#include "kestrum/Fx.h"
#include "kestrum/MainThread.h"
#include "kestrum/Reaper.h"
#include "tessaron/model/Mapping.h"

namespace tessaron {

void TargetEventRelay::visitWiredTargets(const MappingList& mappings, const Visit& visit) {
  for (const std::shared_ptr<Mapping>& mapping : mappings.getMappings()) {
    // A mapping read by a state load that has not committed, or let go of by one that has, follows nothing.
    if (mapping->wired()) {
      visit(*mapping->target.get());
    }
  }
}

TargetEventRelay::TargetEventRelay(ForEachTarget forEachTarget,
                                   rx::BehaviorSubject<boost::optional<kestrum::Track>> containingTrack)
    : forEachTarget_(std::move(forEachTarget)), containingTrack_(std::move(containingTrack)) {}

// T is deduced from both handler and item, so a Track handler cannot be paired with an Fx stream.
template <class T>
void TargetEventRelay::relay(const char* event, void (Target::*handler)(const T&), const T& item) const {
  kestrum::expectMainThread(event);
  // The item is captured by reference, so forEachTarget_ must finish its visits before it returns.
  forEachTarget_([handler, &item](Target& target) { (target.*handler)(item); });
}

void TargetEventRelay::start() {
  kestrum::expectMainThread("TargetEventRelay::start");
  using kestrum::Fx;
  using kestrum::Track;
  kestrum::Reaper& reaper = kestrum::Reaper::instance();
  subscriptions_.add(reaper.trackRemoved().subscribe(
      [this](const Track& track) { relay("TargetEventRelay: trackRemoved", &Target::trackRemoved, track); }));
  subscriptions_.add(reaper.trackSelectedChanged().subscribe([this](const Track& track) {
    relay("TargetEventRelay: trackSelectionChanged", &Target::trackSelectionChanged, track);
  }));
  // A behavior subject emits its current value on subscribing, so start() itself runs this once,
  // with boost::none while no track is known.
  subscriptions_.add(containingTrack_.observable().subscribe([this](const boost::optional<Track>&) {
    kestrum::expectMainThread("TargetEventRelay: containingTrackChanged");
    forEachTarget_([](Target& target) { target.containingTrackChanged(); });
  }));
  subscriptions_.add(
      reaper.fxAdded().subscribe([this](const Fx& fx) { relay("TargetEventRelay: fxAdded", &Target::fxAdded, fx); }));
  subscriptions_.add(reaper.fxRemoved().subscribe(
      [this](const Fx& fx) { relay("TargetEventRelay: fxRemoved", &Target::fxRemoved, fx); }));
  // The item is the track here, not an FX, so T is Track.
  subscriptions_.add(reaper.fxReordered().subscribe(
      [this](const Track& track) { relay("TargetEventRelay: fxReordered", &Target::fxReordered, track); }));
}

}  // namespace tessaron
