#pragma once

#include <memory>
#include <string>

#include <picojson.h>

#include "platform/rx/rx.h"
#include "tessaron/model/AliveToken.h"
#include "tessaron/model/Mode.h"
#include "tessaron/model/Owner.h"
#include "tessaron/model/Property.h"
#include "tessaron/model/Source.h"
#include "tessaron/model/SourceValue.h"
#include "tessaron/targets/Target.h"
#include "tessaron/targets/TargetContext.h"

namespace tessaron {

// Joins a source, a mode and a target. Control: a matched source value becomes a control value, the mode computes
// the target value and the target applies it. Feedback: while feedback is possible, every change of the target's
// value goes back through the mode to the source, which sends it to the controller through the owner. Mode choice:
// when the source or the target is replaced or reconfigured, a mode that does not fit them is replaced by one that
// does (unless a state is loading or the owner's "alwaysAutoDetectMode" is off). Every change of the configuration
// but the name flags the project as changed.
//
// A mapping exists only behind a shared handle (the owner's list, queued control values and the editor share it).
//
// Threads: control and feedback run on REAPER's main thread; configuration changes run on the thread of their
// caller (the main thread, or the host's state-call thread while a state loads) and the wiring reacts there,
// synchronously. Only the shared handle is touched from the MIDI side.
class Mapping {
 public:
  // Takes ownership of source, mode and target and wires them (the wiring itself sends no feedback yet). Thread of
  // the caller.
  static std::shared_ptr<Mapping> create(TargetContext targetContext, Owner& owner, std::unique_ptr<Source> source,
                                         std::unique_ptr<Mode> mode, std::unique_ptr<Target> target,
                                         bool controlIsEnabled, bool feedbackIsEnabled, std::string name);
  // The mapping of a new list entry and of the state reader: a CC value source on channel 1, number 0, an absolute
  // mode and an FX parameter target on the instance's track, both directions on. Thread of the caller.
  static std::shared_ptr<Mapping> createDefault(TargetContext targetContext, Owner& owner, std::string name);
  // A duplicate: same context and owner, clones of the other's source, mode and target, the same flags, the given
  // name. Thread of the caller.
  static std::shared_ptr<Mapping> createCopy(const Mapping& other, std::string name);

  Mapping(const Mapping&) = delete;
  Mapping& operator=(const Mapping&) = delete;
  ~Mapping();

  // Setting one of the three owning properties destroys the object it held.
  Property<std::unique_ptr<Source>> source;
  Property<std::unique_ptr<Mode>> mode;
  Property<std::unique_ptr<Target>> target;
  Property<bool> controlIsEnabled;
  Property<bool> feedbackIsEnabled;
  Property<std::string> name;

  // The control direction: nothing while control is disabled. Main thread.
  void processSourceValue(const SourceValue& value);
  // Sends the feedback for the target's current value when feedback is effectively enabled and the target's
  // conditions are met. Main thread.
  void sendFeedback() const;
  // Sends the feedback for the target's current value. Main thread.
  void sendFeedbackUnconditionally() const;
  // feedbackIsEnabled, and the target resolves now. Main thread.
  bool feedbackIsEffectivelyEnabled() const;

  // The JSON object of the mapping: "source", "target", "mode", "controlIsEnabled", "feedbackIsEnabled", "name".
  // Never throws. Thread of the caller.
  picojson::object toJson() const;
  // Reads the keys present and sets them, in the order "source", "target", "mode", "controlIsEnabled",
  // "feedbackIsEnabled", "name", each through its property (so each replacement notifies as usual); an absent key
  // leaves its part as it is. Saved state is outside input: a malformed key throws (the JSON accessors' errors, those
  // of the source, target and mode readers) before anything is set, so the mapping stays as it was. Thread of the
  // caller.
  void updateFromJson(const picojson::object& json);

  const TargetContext& getTargetContext() const { return targetContext; }
  Owner& getOwner() const { return owner; }
  // A holder share of the mapping's alive token, for deferred work that captures the mapping's address. Any thread.
  AliveToken acquireAliveToken() const { return aliveToken.acquire(); }

 private:
  Mapping(TargetContext targetContext, Owner& owner, std::unique_ptr<Source> source, std::unique_ptr<Mode> mode,
          std::unique_ptr<Target> target, bool controlIsEnabled, bool feedbackIsEnabled, std::string name);

  void wireModeChoice();
  void wireProjectDirtyFlag();
  void wireFeedbackConditions();
  // The arm changes of the instance's containing track (dropped while the track is unknown).
  rx::Observable<bool> containingTrackArmChanged() const;

  void subscribeToModeChoiceTriggers();
  void subscribeToProjectDirtyTriggers();
  // Rebuilds the feedback subscriptions and, when feedback is possible, sends the current value once.
  void updateSubscriptions();
  rx::Subscription subscribeToTargetValueChanges();

  void autoDetectMode();
  bool modeFits() const;
  std::unique_ptr<Mode> createSuitableMode() const;

  // Subscribes the reaction to every item of the stream while this mapping lives. Items that the stream hands over
  // during the subscription itself (a behaviour subject's current value) report no change and are ignored.
  template <class T, class F>
  rx::Subscription subscribeWhileAlive(const rx::Observable<T>& stream, F reaction);

  TargetContext targetContext;
  Owner& owner;
  AliveToken aliveToken;
  rx::Subscription modeChoiceSubscription;
  rx::Subscription projectDirtySubscription;
  rx::Subscription feedbackConditionsSubscription;
  rx::SubscriptionBag ownPropertySubscriptions;
  rx::SubscriptionBag feedbackSubscriptions;
  bool isSubscribing = false;
};

}  // namespace tessaron
