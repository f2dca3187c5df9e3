// Projects and project tabs.
#include "sim/Api.h"
#include "sim/ApiSupport.h"

#include <cstring>

namespace sim {

ReaProject* EnumProjects(int idx, char* projfnOutOptional, int projfnOutOptional_sz) {
  Host& host = apiCall("EnumProjects", idx, projfnOutOptional, projfnOutOptional_sz);
  // Index -1 means the current tab; other values go to byIndex. If that yields null, the result is
  // null and the caller's buffer stays untouched.
  SimProject* project = idx == -1 ? &host.tabs().current() : host.tabs().byIndex(idx);
  if (project) copyText(project->filePath, projfnOutOptional, projfnOutOptional_sz);
  return project ? project->handle() : nullptr;
}

bool ValidatePtr2(ReaProject* proj, void* pointer, const char* ctypename) {
  Host& host = apiCall("ValidatePtr2", proj, pointer, ctypename);
  // A null type name becomes an empty string, which matches neither type below and so ends in
  // false.
  const std::string type = ctypename ? ctypename : "";
  if (type == "ReaProject*") return host.tabs().find(static_cast<ReaProject*>(pointer)) != nullptr;
  if (type == "MediaTrack*") {
    // No misuse: asking about a dead pointer is what this function is for.
    SimProject* project = proj ? host.tabs().find(proj) : &host.tabs().current();
    // Only this one project is searched, so a proj that is not among the tabs gives false whatever
    // the track pointer is.
    return project && project->find(static_cast<MediaTrack*>(pointer)) != nullptr;
  }
  return false;
}

int CountTracks(ReaProject* proj) {
  Host& host = apiCall("CountTracks", proj);
  SimProject* project = host.project(proj, "CountTracks");
  // An unresolved project counts as 0 tracks, so a caller's loop over the tracks simply does not
  // run.
  return project ? project->trackCount() : 0;
}

MediaTrack* GetTrack(ReaProject* proj, int trackidx) {
  Host& host = apiCall("GetTrack", proj, trackidx);
  SimProject* project = host.project(proj, "GetTrack");
  // The range is checked before indexing: with a track count of 3, indices 0 to 2 are valid and 3
  // returns null without a misuse entry.
  if (!project || trackidx < 0 || trackidx >= project->trackCount()) return nullptr;
  return project->tracks()[trackidx]->handle;
}

MediaTrack* GetMasterTrack(ReaProject* proj) {
  Host& host = apiCall("GetMasterTrack", proj);
  SimProject* project = host.project(proj, "GetMasterTrack");
  return project ? project->master().handle : nullptr;
}

// There is no project parameter, so the new track lands in the current tab.
void InsertTrackAtIndex(int idx, bool wantDefaults) {
  Host& host = apiCall("InsertTrackAtIndex", idx, wantDefaults);
  // No announcement: REAPER tells the surfaces when the caller updates them.
  host.tabs().current().insertTrack(idx, host.newTrack());
}

void TrackList_UpdateAllExternalSurfaces() {
  // InsertTrackAtIndex leaves the announcement to this call, so a caller that inserts several
  // tracks can announce them once at the end.
  apiCall("TrackList_UpdateAllExternalSurfaces").announceTrackList();
}

void DeleteTrack(MediaTrack* tr) {
  Host& host = apiCall("DeleteTrack", tr);
  SimTrack* track = host.track(tr, "DeleteTrack");
  if (!track) return;
  if (track->isMaster) {
    host.log().misuse("DeleteTrack", "the master track cannot be deleted");
    return;
  }
  host.deleteTrack(tr);
}

ReaProject* GetCurrentProjectInLoadSave() {
  return apiCall("GetCurrentProjectInLoadSave").settings().projectInLoadSave;
}

void MarkProjectDirty(ReaProject* proj) {
  Host& host = apiCall("MarkProjectDirty", proj);
  if (SimProject* project = host.project(proj, "MarkProjectDirty")) project->dirty = true;
}

}  // namespace sim
