#pragma once
// What a state load changes of an instance, without the instance: its settings, its mapping list and an owner that
// records what the mappings ask of it, all new for each input, so that no input's outcome depends on the one before.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <boost/optional.hpp>
#include <picojson.h>

#include "kestrum/MidiInputDevice.h"
#include "kestrum/MidiOutputDevice.h"
#include "tessaron/model/MappingList.h"
#include "tessaron/model/Property.h"
#include "tessaron/plugin/PluginState.h"
#include "tests/support/model/RecordingOwner.h"

namespace tessaron::fuzz {

class FreshState {
 public:
  FreshState();
  ~FreshState();
  FreshState(const FreshState&) = delete;
  FreshState& operator=(const FreshState&) = delete;

  StateAccess access();
  // The load the instance makes of a state value, its console lines kept in `console`.
  bool load(const picojson::value& state);
  // The load the instance makes of a state chunk's text, read as it is parsed.
  bool loadText(std::string_view text);
  // The state as the project saves it.
  std::string savedText();
  // What a successful load promises: the state saved now loads into a fresh instance and saves the same text again.
  // A state that loads but cannot be loaded back from its own save would be lost with the next project save.
  void checkSaveLoadsBack();

  std::vector<std::string> console;

 private:
  RecordingOwner owner_;
  Property<bool> letMatchedEventsThrough_{false};
  Property<bool> letUnmatchedEventsThrough_{true};
  Property<bool> alwaysAutoDetectMode_{true};
  Property<bool> sendFeedbackOnlyIfArmed_{false};
  Property<boost::optional<kestrum::MidiInputDevice>> controlDevice_;
  Property<std::shared_ptr<kestrum::MidiOutputDevice>> feedbackDevice_;
  MappingList mappingList_{owner_};
};

}  // namespace tessaron::fuzz
