#pragma once

#include <functional>

#include <boost/optional.hpp>

#include "kestrum/Track.h"
#include "platform/rx/rx.h"
#include "tessaron/model/MappingList.h"
#include "tessaron/targets/Target.h"

namespace tessaron {

// Hands REAPER's track and FX events, and the changes of the instance's own track, to the targets that follow them
// (Target's event handlers): one subscription per stream for the whole instance, not several per target, so that a
// large mapping list costs no subscription per mapping. Each event visits the targets as they are when it arrives, so
// a reaction that changes the list affects later events only.
//
// Main thread: REAPER emits these events there and the instance sets its own track there. Each handler checks it.
class TargetEventRelay {
 public:
  using Visit = std::function<void(Target&)>;
  // Calls the visit for every target that follows REAPER now, in a fixed order.
  using ForEachTarget = std::function<void(const Visit& visit)>;

  // Visits the targets of the wired mappings of the list, in list order. It walks a copy of the list's handles: a
  // reaction may change the list, and none may run under its lock.
  static void visitWiredTargets(const MappingList& mappings, const Visit& visit);

  TargetEventRelay(ForEachTarget forEachTarget,
                   rx::BehaviorSubject<boost::optional<kestrum::Track>> containingTrack);
  TargetEventRelay(const TargetEventRelay&) = delete;
  TargetEventRelay& operator=(const TargetEventRelay&) = delete;
  ~TargetEventRelay() { stop(); }

  // Subscribes to REAPER's streams and to the containing-track subject. Started after the subscribers that must hear
  // of an event first (kestrum's own counts and caches, the instance's own-FX search) and before any mapping's
  // feedback subscriptions, a target has resolved anew when its mapping re-evaluates. Main thread.
  void start();
  // Ends the subscriptions. Main thread.
  void stop() { subscriptions_.unsubscribeAll(); }

 private:
  // Visits every target with the handler and the event's item, on the main thread.
  template <class T>
  void relay(const char* event, void (Target::*handler)(const T&), const T& item) const;

  ForEachTarget forEachTarget_;
  rx::BehaviorSubject<boost::optional<kestrum::Track>> containingTrack_;
  rx::SubscriptionBag subscriptions_;
};

}  // namespace tessaron
