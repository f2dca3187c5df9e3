#include "sim/StockActions.h"

#include "sim/Host.h"

namespace sim {

namespace {

std::vector<SimTrack*> selectedTracks() {
  std::vector<SimTrack*> selected;
  for (SimTrack* t : Host::instance().tabs().current().allTracks()) {
    if (t->selected) selected.push_back(t);
  }
  return selected;
}

// REAPER toggles the selected tracks together: all take the opposite of the first one's state.
void toggleMuteOfSelectedTracks() {
  std::vector<SimTrack*> selected = selectedTracks();
  if (selected.empty()) return;
  const bool mute = !selected.front()->muted;
  for (SimTrack* t : selected) {
    if (t->muted == mute) continue;
    t->muted = mute;
    Host::instance().announceMute(*t);
  }
}

int muteStateOfSelectedTracks() {
  std::vector<SimTrack*> selected = selectedTracks();
  return !selected.empty() && selected.front()->muted ? 1 : 0;
}

void openNewTab() {
  Host::instance().openNewTab();
}

}  // namespace

std::vector<StockAction> stockActions() {
  return {
      {6, "Track: Toggle mute for selected tracks", &toggleMuteOfSelectedTracks, &muteStateOfSelectedTracks},
      // Actions whose effect the model has nothing to show for (transport position, windows, items).
      {1582, "Transport: Go to start of project", nullptr, nullptr},
      {40605, "Show action list", nullptr, nullptr},
      {40859, "New project tab", &openNewTab, nullptr},
      {40913, "Track: Vertical scroll selected tracks into view", nullptr, nullptr},
      {41075, "Item: Nudge items to the right", nullptr, nullptr},
      {41929, "New project tab (ignore default template)", &openNewTab, nullptr},
  };
}

}  // namespace sim
