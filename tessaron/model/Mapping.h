#pragma once

#include <memory>
#include <string>

#include <picojson.h>

#include <boost/optional.hpp>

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
// but the name flags the project as changed; every change of what decides the control MIDI matched (the source, its
// settings, controlIsEnabled) is told to the owner, which republishes its routes. A mapping that is not wired does
// neither. Every change of what the mapping saves, the name included, is told to the owner (mappingContentChanged).
//
// A mapping exists only behind a shared handle (the owner's list, queued control values and the editor share it).
//
// Threads: control, feedback, configuration changes and the wiring's reactions run on REAPER's main thread (a state
// handed over on another thread is built there too). Only the shared handle is touched from the MIDI side.
class Mapping {
 public:
  // Takes ownership of source, mode and target and wires them (the wiring itself sends no feedback yet). Main
  // thread.
  static std::shared_ptr<Mapping> create(TargetContext targetContext, Owner& owner, std::unique_ptr<Source> source,
                                         std::unique_ptr<Mode> mode, std::unique_ptr<Target> target,
                                         bool controlIsEnabled, bool feedbackIsEnabled, std::string name);
  // The mapping of a new list entry and of the state reader: a CC value source on channel 1, number 0, an absolute
  // mode and an FX parameter target on the instance's track, both directions on. Main thread (the editor's new
  // entry, learning).
  static std::shared_ptr<Mapping> createDefault(TargetContext targetContext, Owner& owner, std::string name);
  // The mapping of a saved mapping object, built whole: the keys present as updateFromJson reads them, the default
  // content for the absent ones (the given name when "name" is absent). It is wired like a mapping whose target was
  // just replaced: feedback is evaluated once (sending the current value when feedback is possible), and, when the
  // object has a source or target but no mode, the mode is chosen as a replacement would choose it. A malformed
  // object throws as updateFromJson does. Main thread.
  static std::shared_ptr<Mapping> createFromJson(TargetContext targetContext, Owner& owner,
                                                 const picojson::object& json, std::string defaultName);
  // The same mapping, not wired yet: it reacts to nothing and sends nothing until wire() is called, so that a state
  // can be read whole and dropped without a trace when a later part of it is bad. Main thread.
  static std::shared_ptr<Mapping> readFromJson(TargetContext targetContext, Owner& owner,
                                               const picojson::object& json, std::string defaultName);
  // A duplicate: same context and owner, clones of the other's source, mode and target, the same flags, the given
  // name. Main thread (the editor's duplicate).
  static std::shared_ptr<Mapping> createCopy(const Mapping& other, std::string name);

  // Wires a mapping made by readFromJson, as createFromJson does: its reactions, the mode it still needs, then the
  // first evaluation of its feedback (sending the current value when feedback is possible). Main thread.
  void wire();
  // Ends every reaction of the mapping (to its own properties, its parts' settings, its target's context and values,
  // the owner's feedback conditions): from now on it sends and flags nothing. A mapping that leaves its instance for good is
  // unwired at once and freed later. Main thread.
  void unwire();
  // Wires an unwired mapping again as it was, without sending: its controller has its values already. Main thread.
  void rewire();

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

  // The control direction: nothing while control is disabled. It is the plug-in's own change (OwnChangeScope): what
  // REAPER reports back meanwhile is no touch for learning, and a source, mode or target replaced meanwhile is
  // destroyed after the change has returned. The caller holds a handle of the mapping across the call. Main thread.
  void processSourceValue(const SourceValue& value);
  // The same for a control value the source already gave (the sum of several increments). Main thread.
  void processControlValue(double controlValue);
  // Sends the feedback for the target's current value when feedback is effectively enabled and the target's
  // conditions are met. Main thread.
  void sendFeedback() const;
  // Sends the feedback for the target's current value. Main thread.
  void sendFeedbackUnconditionally() const;
  // feedbackIsEnabled, and the target resolves now. Main thread.
  bool feedbackIsEffectivelyEnabled() const;
  // Re-evaluates feedback (sending the current value when it became possible). The owner calls it for every mapping of
  // its list when one of its own feedback conditions changed: its own FX enabled or disabled, its
  // "sendFeedbackOnlyIfArmed" rule or its feedback device, the arm of its containing track. One subscription of the
  // owner serves the whole list. Nothing while the mapping is not wired. Main thread.
  void feedbackConditionsChanged();
  // Between wire (or rewire) and unwire: only then does the mapping, and its target, react to the instance's events.
  // Main thread.
  bool wired() const { return isWired; }

  // The JSON object of the mapping: "source", "target", "mode", "controlIsEnabled", "feedbackIsEnabled", "name".
  // Never throws. Main thread (saves on other threads take the text the main thread keeps).
  picojson::object toJson() const;
  // Reads the keys present and sets them, in the order "source", "target", "mode", "controlIsEnabled",
  // "feedbackIsEnabled", "name", each through its property (so each replacement notifies as usual); an absent key
  // leaves its part as it is. Saved state is outside input: a malformed key throws (the JSON accessors' errors, those
  // of the source, target and mode readers) before anything is set, so the mapping stays as it was. Main thread.
  void updateFromJson(const picojson::object& json);

  const TargetContext& getTargetContext() const { return targetContext; }
  Owner& getOwner() const { return owner; }
  // A holder share of the mapping's alive token, for deferred work that captures the mapping's address. Any thread.
  AliveToken acquireAliveToken() const { return aliveToken.acquire(); }

 private:
  Mapping(TargetContext targetContext, Owner& owner, std::unique_ptr<Source> source, std::unique_ptr<Mode> mode,
          std::unique_ptr<Target> target, bool controlIsEnabled, bool feedbackIsEnabled, std::string name);

  // What a mapping object holds; an absent key leaves its part empty.
  struct JsonParts {
    std::unique_ptr<Source> source;
    std::unique_ptr<Target> target;
    std::unique_ptr<Mode> mode;
    boost::optional<bool> controlIsEnabled;
    boost::optional<bool> feedbackIsEnabled;
    boost::optional<std::string> name;
  };
  // Reads every key before anything is built into a mapping, so a malformed object throws before any change.
  static JsonParts readJsonParts(const picojson::object& json, const TargetContext& targetContext, Owner& owner);

  // The reactions of a wired mapping, without its feedback subscriptions.
  void wireReactions();
  void wireOwnProperties();
  // The reactions to the mapping's own properties (each does all a change of it means, in a fixed order).
  void sourceReplaced();
  void modeReplaced();
  void targetReplaced();
  void controlIsEnabledChanged();
  void feedbackIsEnabledChanged();
  void nameChanged();
  void reactToSourceSettings();
  void reactToModeSettings();
  void sourceSettingsChanged();
  void modeSettingsChanged();
  void reactToTargetSettings();
  void targetSettingsChanged();

  // Rebuilds the feedback subscriptions and, when feedback is possible, sends the current value once (unless
  // sendNow is false).
  void updateSubscriptions(bool sendNow = true);
  rx::Subscription subscribeToTargetValueChanges();

  // Returns whether it replaced the mode.
  bool autoDetectMode();
  bool modeFits() const;
  std::unique_ptr<Mode> createSuitableMode() const;

  // Subscribes the reaction to every item of the stream while this mapping lives. The streams are change streams:
  // they hand over nothing during the subscription itself.
  template <class T, class F>
  rx::Subscription subscribeWhileAlive(const rx::Observable<T>& stream, F reaction);

  TargetContext targetContext;
  Owner& owner;
  AliveToken aliveToken;
  // The target's conditions and values; renewed on every re-evaluation.
  rx::SubscriptionBag feedbackSubscriptions;
  // Feedback has been evaluated once (until then a change of the target's settings does not start it).
  bool feedbackIsEvaluated = false;
  // Read from an object with a source or target but no mode: wire() chooses the mode.
  bool modeNeedsChoosing = false;
  // Between wireReactions and unwire: only then do the owner's feedback-condition changes reach the mapping.
  bool isWired = false;
};

}  // namespace tessaron
