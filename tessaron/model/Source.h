#pragma once

#include <picojson.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/iplug/IMidiMsg.h"
#include "platform/rx/rx.h"
#include "tessaron/model/Owner.h"
#include "tessaron/model/OwnerReaction.h"
#include "tessaron/model/SettingsChanged.h"
#include "tessaron/model/SourceCharacter.h"
#include "tessaron/model/SourceMatchKey.h"
#include "tessaron/model/SourceType.h"
#include "tessaron/model/SourceValue.h"

namespace tessaron {

// The first part of a mapping: which incoming MIDI the mapping reacts to, how a matching value becomes a control value
// (normalised 0..1, or a signed increment count for encoders), and which MIDI goes back to the controller as feedback.
// Every setting is a Property, so changing it notifies `changed`.
//
// Threads: `matches` and `consumes` run on the thread that delivers MIDI (the host's MIDI call or REAPER's audio hook,
// under the framework mutex); they only read settings and allocate nothing. Everything else, including every change of
// a setting, runs on REAPER's main thread.
class Source {
 public:
  virtual ~Source() = default;
  Source(const Source&) = delete;
  Source& operator=(const Source&) = delete;

  // A new source of the same class with the same owner and settings; its properties have no observers.
  virtual std::unique_ptr<Source> clone() const = 0;
  virtual SourceType getType() const = 0;
  virtual SourceCharacter getCharacter() const = 0;
  // Emits true whenever a setting changes: every setting of every class announces itself on one notice
  // (announceChangesOf), which is also what the holding mapping reacts to; an override only resolves the name.
  virtual rx::Observable<bool> changed() const { return settingsChanged.observable(); }
  // The holding mapping's reaction to every change of a setting, run before the observers of `changed`; it replaces
  // the one set before. Main thread.
  void reactToChangesWith(OwnerReaction reaction) { settingsChanged.reactWith(reaction); }
  // Same class and the same identifying settings.
  virtual bool equals(const Source& other) const = 0;
  // MIDI thread. Whether the value is meant for this source. Never throws.
  virtual bool matches(const SourceValue& value) const = 0;
  // The control value of a value that matched. Never throws for a matching value.
  virtual double toControlValue(const SourceValue& value) const = 0;
  // Whether control values are increment counts instead of normalised values.
  virtual bool emitsIncrements() const { return false; }
  // The increment count that stands for the normalised value 1.0.
  virtual int getMaxIncrementCount() const { return 63; }
  // The JSON object of the source; subclasses add their keys to their base's.
  virtual picojson::object toJson() const;
  // Reads the class's keys into the settings; throws on missing or malformed keys (the caller discards the source).
  virtual void updateFromJson(const picojson::object& json) = 0;
  // The multi-line label of the mapping row and the editor.
  virtual std::string getLabel() const = 0;
  // A normalised value as the user should read it.
  virtual std::string formatValue(double normalizedValue) const = 0;
  virtual double normalizeDiscreteValue(double discreteValue) const;
  // Whether the discrete range is centred on 0.
  virtual bool isBipolar() const { return false; }
  // The number of distinct values the source can receive.
  virtual int getValueCount() const = 0;
  virtual double getMinDiscreteValue() const;
  virtual double getMaxDiscreteValue() const;
  virtual bool hasChannel() const { return false; }
  // Whether the source reads a MIDI input device directly (the instance then offers it MIDI clock values).
  virtual bool hasInputDevice() const { return false; }
  virtual bool supports14Bit() const { return false; }
  // MIDI thread. Whether the short message is a part of a composite message this source reads; the instance then keeps
  // it off the short-message road. Never throws.
  virtual bool consumes(const IMidiMsg& message) const;
  // Main thread (or the thread that builds the routes). The key of every value `matches` may accept: a value whose
  // key differs (other than where this key says "any") is never matched. Unkeyed by default: asked for every value.
  virtual SourceMatchKey matchKey() const { return SourceMatchKey::unkeyed(); }
  // The keys of every short message `consumes` may accept; none by default (consumes nothing).
  virtual std::vector<SourceMatchKey> consumedKeys() const { return {}; }
  // Builds the feedback MIDI for a normalised value and hands it to the owner. Nothing by default.
  virtual void sendFeedback(double normalizedValue) const;

  Owner& getOwner() const { return owner; }
  // Unique in the process and never reused, unlike the object's address: what the feedback batch tells sources
  // apart by, since a source may die and a new one take its place while a batch is pending. A clone gets its own.
  // Any thread.
  std::uint64_t getId() const { return id; }

 protected:
  explicit Source(Owner& owner);

  // Makes the given settings announce their changes through `changed`. Each class calls it for its own settings (and
  // those of its parts) in its constructor.
  template <class... Setting>
  void announceChangesOf(Setting&... settings) {
    (settings.alsoNotify(settingsChanged), ...);
  }

 private:
  Owner& owner;
  const std::uint64_t id;
  SettingsChanged settingsChanged;
};

}  // namespace tessaron
