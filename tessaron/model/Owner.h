#pragma once

#include <memory>

#include "kestrum/MidiMessage.h"
#include "tessaron/targets/TargetContext.h"

namespace tessaron {

class Mapping;
class Source;

// The plug-in instance as the mapping model and the targets see it: exactly the operations of the instance they call.
// The instance implements it; tests use a double. Sources and mappings keep a reference to their owner and never own
// it; the owner outlives every mapping of its list.
class Owner {
 public:
  virtual ~Owner() = default;

  // Main thread. Hands one feedback message of a source to the instance's feedback stream.
  virtual void sendFeedback(const Source& source, const kestrum::MidiMessage& message) = 0;
  // Main thread. Hands two feedback messages of a source (sent in this order) to the instance's feedback stream.
  virtual void sendFeedback(const Source& source, const kestrum::MidiMessage& first,
                            const kestrum::MidiMessage& second) = 0;

  // Whether the instance is being constructed or is applying a saved or imported state: no project is flagged as
  // changed and no mode is chosen automatically meanwhile. Any thread (an atomic flag).
  virtual bool isLoadingState() const = 0;
  // The instance's "alwaysAutoDetectMode" setting. Main thread.
  virtual bool isAlwaysAutoDetectMode() const = 0;
  // Whether the instance may send feedback now: a feedback device is chosen, its own FX is enabled and the arm
  // rules are met. Main thread. When any of these changes, the instance calls Mapping::feedbackConditionsChanged for
  // every wired mapping of its list.
  virtual bool isFeedbackAllowed() const = 0;
  // Flags REAPER's current project as having unsaved changes, unless a state is loading. Main thread.
  virtual void setProjectDirty() = 0;
  // A new context with the instance's project and a handle of its containing-track subject. Never fails. Main
  // thread.
  virtual TargetContext createTargetContext() const = 0;
  // Called for every mapping put into the list: the instance starts offering MIDI clock to it when its source reads
  // an input device (a later replacement of its source arrives through controlSettingsChanged). Main thread.
  virtual void hookUpMapping(const std::shared_ptr<Mapping>& mapping) = 0;
  // Called for every mapping taken out of the list: the instance stops offering MIDI clock to it (nothing when it
  // never did). Main thread.
  virtual void removeFromGlobalSourceMappings(const std::shared_ptr<Mapping>& mapping) = 0;
  // Called by a wired mapping after every change that decides which control MIDI it matches (its source replaced,
  // a setting of its source, its controlIsEnabled), once its own reaction is done (a mode chosen for a new source).
  // For a mapping of its list, the instance republishes the routes its MIDI takes, following a replaced source into
  // or out of its MIDI clock offer; it ignores any other mapping (one removed but still shown by the editor).
  // sourceWasReplaced: the mapping holds a new source object. Main thread.
  virtual void controlSettingsChanged(const Mapping& mapping, bool sourceWasReplaced) = 0;
  // Called by a wired mapping after every change of what it saves (Mapping::toJson): its source, mode or target
  // replaced, a setting of one of them, its flags, its name. The instance keeps the text of its state current with
  // it. Main thread.
  virtual void mappingContentChanged(const Mapping& mapping) = 0;

 protected:
  Owner() = default;
  Owner(const Owner&) = default;
  Owner& operator=(const Owner&) = default;
};

}  // namespace tessaron
