#pragma once

#include <memory>
#include <string>

#include <picojson.h>

#include "kestrum/Fx.h"
#include "kestrum/Parameter.h"
#include "kestrum/Project.h"
#include "kestrum/Track.h"
#include "platform/rx/rx.h"
#include "tessaron/model/AliveToken.h"
#include "tessaron/model/OwnerReaction.h"
#include "tessaron/model/SettingsChanged.h"
#include "tessaron/targets/TargetCharacter.h"
#include "tessaron/targets/TargetType.h"

namespace tessaron {

// The thing in REAPER that a mapping changes and reads back for feedback. Values are normalised doubles in 0..1; a
// current value of -1 means "not reachable now" (no feedback then), a step size of -1 means "none". Every setting
// of a target is a Property, and `changed` merges their change streams.
//
// Lifetime: a target has exactly one owner (its mapping's target property, or for a moment the pointer a factory or
// `clone` returns). It holds no subscription to REAPER's events of its own: the instance hands them to the targets of
// its wired mappings (the event handlers below). Every stream a target builds and every reaction it subscribes on
// its own behalf captures the target's address together with a share from `acquireAliveToken` and tests `isAlive`
// before touching the target, so a stream that outlives its target emits nothing and touches nothing.
//
// Threads: every operation runs on REAPER's main thread (the control drain, the feedback handlers, the editor, the
// states applied); the alive token is atomic because deferred work may take and drop its shares on other threads.
class Target {
 public:
  Target(const Target&) = delete;
  Target& operator=(const Target&) = delete;
  // Holders of the alive token that remain see the target as gone from here on.
  virtual ~Target() = default;

  // A new target of the same class with the same settings.
  virtual std::unique_ptr<Target> clone() const = 0;
  // The wrapper parameter for what the target controls (learning and filtering relate targets to what the user
  // touches through it), or none.
  virtual std::unique_ptr<kestrum::Parameter> createParameter() const = 0;
  virtual TargetType getType() const = 0;
  // Absolute use: a normalised value and relative false. A target whose `wantsIncrements` is true receives signed
  // step counts with relative true.
  virtual void setValue(double value, bool relative) = 0;
  virtual bool wantsIncrements() const;
  // A JSON object with "type"; subclasses add their keys to their base's.
  virtual picojson::object toJson() const;
  // Reads the class's keys; throws on missing or malformed keys.
  virtual void updateFromJson(const picojson::object& json, const kestrum::Project& project) = 0;
  // Whether the last updateFromJson found what the object names through what REAPER held at that moment rather than
  // exactly, so that the same object read again later could give another target: a track found by its name only, or
  // not found; an action REAPER did not know. A track looked up only once the instance knows its own track counts as
  // exact until then (the lookup announces itself as a change). False by default.
  virtual bool readDependsOnContext() const;
  // Emits true whenever REAPER reports a change of the controlled value. By default it completes at once: no
  // feedback.
  virtual rx::Observable<bool> valueChanged() const;
  // Emits true whenever a setting of the target changes, or what a setting means (see announceContextChange).
  virtual rx::Observable<bool> changed() const = 0;
  // The holding mapping's reaction to every change of a setting, run before the observers of `changed`; it replaces
  // the one set before. Main thread.
  void reactToChangesWith(OwnerReaction reaction) { settingsChanged.reactWith(reaction); }
  // The multi-line text of the mapping list.
  virtual std::string getLabel() const = 0;
  virtual std::string formatCurrentValue() const;
  // `formatValueWithoutUnit`, a blank and `getUnit`.
  virtual std::string formatValue(double normalizedValue) const;
  virtual TargetCharacter getCharacter() const = 0;
  // A normalised step, or -1 when the target has none.
  virtual double getStepSize() const;
  // Whether the absolute mode may round values to the step: not for discrete targets, and not without a step.
  virtual bool supportsRounding() const;
  // The normalised value now, or -1 when the controlled object cannot be reached.
  virtual double getCurrentValue() const = 0;
  // 63 for a target that takes increments; else the number of steps in 0..1; 0 without a usable step.
  virtual int getStepCount() const;
  virtual bool hasTrack() const;
  virtual bool hasFx() const;
  // Shows the target in REAPER (the editor's button); nothing by default. An override that changes REAPER does it
  // inside the plug-in's own change (OwnChangeScope) and gesture (OwnGestureScope), whoever calls it.
  virtual void open();
  // Whether the target's object resolves now under its conditions; feedback is wired only while true.
  virtual bool isAvailable() const;
  // Whether the target's extra condition holds; feedback is sent only while true.
  virtual bool conditionsAreMet() const;
  // Fires when `isAvailable` or `conditionsAreMet` may have changed. By default it completes at once.
  virtual rx::Observable<bool> conditionsChanged() const;
  // Same class and same identifying settings; the base compares the types only.
  virtual bool equals(const Target& other) const;
  // Whether the editor shows values in the target's own unit instead of percentages.
  virtual bool hasOwnValueFormat() const;
  // Typed text to a normalised value: by default the leading number divided by 100. Throws std::invalid_argument
  // for a text that does not begin with a number and std::out_of_range for one beyond the double range.
  virtual double parseValue(const std::string& text) const;
  virtual std::string getUnit() const;
  // By default the value as a percentage: no decimals when it is whole (within 1e-8), else eight.
  virtual std::string formatValueWithoutUnit(double normalizedValue) const;

  // REAPER's events and changes of the instance's own track, which the instance passes on to the target of every
  // wired mapping of its list (TargetEventRelay); a target outside one follows nothing, as nothing uses it. They do
  // nothing by default; a target that overrides one never lets an exception escape. Main thread.
  virtual void trackRemoved(const kestrum::Track& track);
  virtual void trackSelectionChanged(const kestrum::Track& track);
  virtual void containingTrackChanged();
  virtual void fxAdded(const kestrum::Fx& fx);
  virtual void fxRemoved(const kestrum::Fx& fx);
  virtual void fxReordered(const kestrum::Track& track);

  // A new holder share of the target's alive token, for a stream or reaction that captures the target's address.
  AliveToken acquireAliveToken() const { return aliveToken.acquire(); }

 protected:
  Target() = default;

  // Makes the given settings announce their changes through `anySettingChanged`. Each class calls it for its own
  // settings in its constructor.
  template <class... Setting>
  void announceChangesOf(Setting&... settings) {
    (settings.alsoNotify(settingsChanged), ...);
  }
  // Emits true whenever an announced setting changes: one subject for all of them, so a subscriber costs one inner
  // subscription however many settings the class has.
  rx::Observable<bool> anySettingChanged() const { return settingsChanged.observable(); }
  // Reports that the target's context changed what its settings mean (a track target's "This": the instance's
  // containing track) as a change of its settings: the holding mapping and the observers of `changed` hear of it.
  void announceContextChange() const { settingsChanged.notify(); }

 private:
  AliveToken aliveToken;
  // Declared before every setting of the subclasses, so it outlives them: each of them emits on it.
  SettingsChanged settingsChanged;
};

}  // namespace tessaron
