// Undo blocks, undo and redo.
#include "sim/Api.h"
#include "sim/ApiSupport.h"

namespace sim {

// The snapshot handed over here is taken before the caller makes its changes, so it holds the
// state the block starts from; Undo_EndBlock2 supplies the one that ends it.
void Undo_BeginBlock2(ReaProject* proj) {
  Host& host = apiCall("Undo_BeginBlock2", proj);
  if (SimProject* project = host.project(proj, "Undo_BeginBlock2")) project->undo.beginBlock(project->snapshot());
}

void Undo_EndBlock2(ReaProject* proj, const char* descchange, int extraflags) {
  Host& host = apiCall("Undo_EndBlock2", proj, descchange, extraflags);
  SimProject* project = host.project(proj, "Undo_EndBlock2");
  if (!project) return;
  // The snapshot is an argument, so it is taken even when no block is open. An end without a begin
  // is then logged as a misuse and otherwise passes quietly.
  if (!project->undo.endBlock(descchange ? descchange : "", project->snapshot())) {
    host.log().misuse("Undo_EndBlock2", "no undo block open");
  }
}

const char* Undo_CanUndo2(ReaProject* proj) {
  Host& host = apiCall("Undo_CanUndo2", proj);
  SimProject* project = host.project(proj, "Undo_CanUndo2");
  return project ? project->undo.undoLabel() : nullptr;
}

const char* Undo_CanRedo2(ReaProject* proj) {
  Host& host = apiCall("Undo_CanRedo2", proj);
  SimProject* project = host.project(proj, "Undo_CanRedo2");
  return project ? project->undo.redoLabel() : nullptr;
}

int Undo_DoUndo2(ReaProject* proj) {
  Host& host = apiCall("Undo_DoUndo2", proj);
  SimProject* project = host.project(proj, "Undo_DoUndo2");
  // Reads as (project && undo) ? 1 : 0, so a project that does not resolve gives 0 without an undo
  // being tried.
  return project && host.undo(*project) ? 1 : 0;
}

int Undo_DoRedo2(ReaProject* proj) {
  Host& host = apiCall("Undo_DoRedo2", proj);
  SimProject* project = host.project(proj, "Undo_DoRedo2");
  return project && host.redo(*project) ? 1 : 0;
}

}  // namespace sim
