// Track selection (with the auto-arm rule).
#include "sim/Api.h"
#include "sim/ApiSupport.h"

namespace sim {

namespace {
// Rebuilds the list from the selection flags on each call, in allTracks order. Indices from
// CountSelectedTracks2 and GetSelectedTrack2 therefore agree only while wantmaster is the same and
// the selection is unchanged. With the master and two other tracks selected, the list has 3
// entries with wantmaster and 2 without.
std::vector<SimTrack*> selected(SimProject& project, bool wantmaster) {
  std::vector<SimTrack*> result;
  for (SimTrack* t : project.allTracks()) {
    if (t->selected && (wantmaster || !t->isMaster)) result.push_back(t);
  }
  return result;
}
}  // namespace

int CountSelectedTracks2(ReaProject* proj, bool wantmaster) {
  Host& host = apiCall("CountSelectedTracks2", proj, wantmaster);
  SimProject* project = host.project(proj, "CountSelectedTracks2");
  return project ? static_cast<int>(selected(*project, wantmaster).size()) : 0;
}

MediaTrack* GetSelectedTrack2(ReaProject* proj, int seltrackidx, bool wantmaster) {
  Host& host = apiCall("GetSelectedTrack2", proj, seltrackidx, wantmaster);
  SimProject* project = host.project(proj, "GetSelectedTrack2");
  if (!project) return nullptr;
  std::vector<SimTrack*> tracks = selected(*project, wantmaster);
  return seltrackidx >= 0 && seltrackidx < static_cast<int>(tracks.size()) ? tracks[seltrackidx]->handle : nullptr;
}

void SetOnlyTrackSelected(MediaTrack* track) {
  Host& host = apiCall("SetOnlyTrackSelected", track);
  SimProject* project = &host.tabs().current();
  if (track) {
    if (!host.track(track, "SetOnlyTrackSelected")) return;
    // A given track switches the work to its own project, so the selection in other tabs is left
    // alone.
    project = host.projectOf(track);
  }
  // A null track matches no real handle, so the loop then deselects the whole current project.
  for (SimTrack* t : project->allTracks()) host.setSelected(*t, t->handle == track);
}

void SetTrackSelected(MediaTrack* track, bool selected) {
  Host& host = apiCall("SetTrackSelected", track, selected);
  if (SimTrack* t = host.track(track, "SetTrackSelected")) host.setSelected(*t, selected);
}

}  // namespace sim
