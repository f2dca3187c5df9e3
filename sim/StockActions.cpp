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

// Each removal closes, inside the action, the plug-in instances whose FX went with it.
void removeSelectedTracks() {
  Host& host = Host::instance();
  SimProject& project = host.tabs().current();
  std::vector<MediaTrack*> removed;
  for (SimTrack* t : selectedTracks()) {
    if (!t->isMaster) removed.push_back(t->handle);
  }
  if (removed.empty()) return;
  project.undo.beginBlock(project.snapshot());
  for (MediaTrack* track : removed) host.deleteTrack(track);
  // The project is still open: a plug-in's close does not close tabs.
  project.undo.endBlock("Remove tracks", project.snapshot());
}

void undo() {
  Host& host = Host::instance();
  host.undo(host.tabs().current());
}

void redo() {
  Host& host = Host::instance();
  host.redo(host.tabs().current());
}

void closeCurrentTab() {
  Host& host = Host::instance();
  host.closeTab(host.tabs().currentIndex());
}

void newProjectInCurrentTab() {
  Host& host = Host::instance();
  host.newProjectInTab(host.tabs().currentIndex());
}

}  // namespace

// By command id. Actions without an effect are those the model has nothing to show for (transport position,
// windows, items).
std::vector<StockAction> stockActions() {
  return {
      {6, "Track: Toggle mute for selected tracks", &toggleMuteOfSelectedTracks, &muteStateOfSelectedTracks},
      {1582, "Transport: Go to start of project", nullptr, nullptr},
      {40005, "Track: Remove tracks", &removeSelectedTracks, nullptr},
      {40023, "File: New project", &newProjectInCurrentTab, nullptr},
      {40029, "Edit: Undo", &undo, nullptr},
      {40030, "Edit: Redo", &redo, nullptr},
      {40605, "Show action list", nullptr, nullptr},
      {40859, "New project tab", &openNewTab, nullptr},
      {40860, "File: Close current project tab", &closeCurrentTab, nullptr},
      {40913, "Track: Vertical scroll selected tracks into view", nullptr, nullptr},
      {41075, "Item: Nudge items to the right", nullptr, nullptr},
      {41929, "New project tab (ignore default template)", &openNewTab, nullptr},
  };
}

}  // namespace sim
