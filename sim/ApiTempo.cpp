// Tempo and play rate.
#include "sim/Api.h"
#include "sim/ApiSupport.h"

namespace sim {

double Master_GetTempo() {
  return apiCall("Master_GetTempo").tabs().current().tempo;
}

void SetCurrentBPM(ReaProject* proj, double bpm, bool wantUndo) {
  Host& host = apiCall("SetCurrentBPM", proj, bpm, wantUndo);
  SimProject* project = host.project(proj, "SetCurrentBPM");
  if (!project) return;
  // The tempo is stored before the announcement, so a surface that asks for it during the call
  // gets the new value.
  project->tempo = bpm;
  // REAPER tells the surfaces twice about one tempo change.
  double announced = bpm;
  host.extended(CSURF_EXT_SETBPMANDPLAYRATE, &announced, nullptr, nullptr);
  host.extended(CSURF_EXT_SETBPMANDPLAYRATE, &announced, nullptr, nullptr);
}

double Master_GetPlayRate(ReaProject* project) {
  Host& host = apiCall("Master_GetPlayRate", project);
  SimProject* p = host.project(project, "Master_GetPlayRate");
  // An unresolved project reports the neutral rate 1.0.
  return p ? p->playRate : 1.0;
}

void CSurf_OnPlayRateChange(double playrate) {
  Host& host = apiCall("CSurf_OnPlayRateChange", playrate);
  host.tabs().current().playRate = playrate;
  double announced = playrate;
  // The first slot carries the tempo and the second the play rate; null marks the one that is not
  // being announced. SetCurrentBPM fills them the other way round.
  host.extended(CSURF_EXT_SETBPMANDPLAYRATE, nullptr, &announced, nullptr);
}

}  // namespace sim
