/*
 * Bundles the settings, mapping list and owner into a StateAccess and runs the plugin's own load
 * and save functions on it. Both load forms append their console lines to the same vector, in
 * order, and return the loader's verdict.
 */
#include "fuzz/FreshState.h"

#include "fuzz/FuzzReaper.h"
#include "fuzz/FuzzTarget.h"

namespace tessaron::fuzz {

FreshState::FreshState() {
  owner_.project = FuzzReaper::instance().project();
  // A state load flags nothing as changed, as the instance's owner says while it loads.
  owner_.loadingState = true;
}

// Runs before any member is destroyed, so the owner still exists while the list lets go of its
// mappings.
FreshState::~FreshState() { mappingList_.replaceMappings({}); }

StateAccess FreshState::access() {
  return StateAccess{letMatchedEventsThrough_, letUnmatchedEventsThrough_, alwaysAutoDetectMode_,
                     sendFeedbackOnlyIfArmed_, controlDevice_,             feedbackDevice_,
                     mappingList_,             owner_,                     {},
                     {}};
}

bool FreshState::load(const picojson::value& state) {
  StateAccess target = access();
  return loadState(state, target, [this](const std::string& line) { console.push_back(line); });
}

bool FreshState::loadText(std::string_view text) {
  StateAccess target = access();
  return loadStateText(text, target, [this](const std::string& line) { console.push_back(line); });
}

std::string FreshState::savedText() { return stateAsText(access(), false); }

// Compares two saves rather than the save with the input, since loading may normalise what it
// read.
void FreshState::checkSaveLoadsBack() {
  const std::string saved = savedText();
  FreshState other;
  check(other.load(parseStateText(saved)), "a state that loaded does not load back from its own save");
  check(stateAsText(other.access(), false) == saved, "a state saved, loaded back and saved again changed");
}

}  // namespace tessaron::fuzz
