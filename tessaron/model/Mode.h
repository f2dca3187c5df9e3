#pragma once

#include <memory>

#include <picojson.h>

#include "platform/rx/rx.h"
#include "tessaron/model/ModeType.h"
#include "tessaron/model/OwnerReaction.h"
#include "tessaron/model/Property.h"
#include "tessaron/model/Source.h"
#include "tessaron/targets/Target.h"

namespace tessaron {

// What sits between a mapping's source and its target. In the control direction it turns a control value (a
// normalised value 0..1, or a signed increment count from an encoder) into `Target::setValue`; in the feedback
// direction it turns the target's current value into a normalised value for `Source::sendFeedback`. A mode never
// hands NaN or a normalised value outside 0..1 to a target (signed step counts for targets that take increments
// are not normalised values).
//
// Every mode has the target range (minTargetValue <= maxTargetValue, both in 0..1). A mode is owned by exactly one
// mapping.
//
// Threads: REAPER's main thread, settings included (a state handed over on another thread is applied on the main
// thread). Nothing is locked.
class Mode {
  // Declared before every setting, so it outlives them: each of them emits on it.
  SettingsChanged settingsChanged;

 public:
  Property<double> minTargetValue;
  Property<double> maxTargetValue;

  Mode(const Mode&) = delete;
  Mode& operator=(const Mode&) = delete;
  virtual ~Mode() = default;

  // A new mode of the same class with all settings copied (its sanitisers act on the copy).
  virtual std::unique_ptr<Mode> clone() const = 0;
  // Restores the class's defaults (the editor's "Reset to defaults").
  virtual void reset(const Source& source, const Target& target);
  // Fits the settings to a new target; nothing by default.
  virtual void adjustToTarget(const Source& source, const Target& target);
  virtual ModeType getType() const = 0;
  // Emits true whenever a setting changes: every setting of every class announces itself on one notice
  // (announceChangesOf), which is also what the holding mapping reacts to; an override only resolves the name.
  virtual rx::Observable<bool> changed() const;
  // The holding mapping's reaction to every change of a setting, run before the observers of `changed`; it replaces
  // the one set before. Main thread.
  void reactToChangesWith(OwnerReaction reaction) { settingsChanged.reactWith(reaction); }
  // The control direction.
  virtual void control(double controlValue, const Source& source, Target& target) = 0;
  // "type", "minTargetValue" and "maxTargetValue"; subclasses add their parts' keys.
  virtual picojson::object toJson() const;
  // Reads the required target range, min before max; subclasses read their parts' keys after it. Throws
  // std::out_of_range for a missing required key and std::runtime_error "wrong type" for a mistyped value.
  virtual void updateFromJson(const picojson::object& json);
  // The feedback direction; nothing by default.
  virtual void feedback(const Source& source, const Target& target);

 protected:
  Mode();

  // Makes the given settings announce their changes through `changed`. Each class calls it for its own settings (and
  // those of its parts) in its constructor.
  template <class... Setting>
  void announceChangesOf(Setting&... settings) {
    (settings.alsoNotify(settingsChanged), ...);
  }

  // Target range 0..1, min first.
  void resetTargetRange();
  // Copies the target range of another mode, min first.
  void copyTargetRangeFrom(const Mode& other);
};

}  // namespace tessaron
