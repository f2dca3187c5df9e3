#pragma once
// A project's undo and redo history: undo points made by Undo_BeginBlock2/Undo_EndBlock2, each holding the
// modelled project state before and after, and its label.

#include "sim/SimTrack.h"

#include <string>
#include <vector>

namespace sim {

// The modelled state of a project that undo restores.
struct ProjectSnapshot {
  SimTrack master;
  std::vector<SimTrack> tracks;
  double tempo = 120.0;
  double playRate = 1.0;
};

class UndoHistory {
 public:
  // Opens a block; true for the outermost block, whose start state is then kept.
  bool beginBlock(const ProjectSnapshot& state);
  // Closes a block; the outermost one records an undo point (and forgets the redo steps). False when no block
  // was open.
  bool endBlock(const std::string& label, const ProjectSnapshot& state);
  bool blockOpen() const { return depth_ > 0; }

  // Labels of the next undo and redo step, null when there is none. Valid until the history changes.
  const char* undoLabel() const;
  const char* redoLabel() const;

  // Steps back or forward; the state to restore, or null when there is no step.
  const ProjectSnapshot* undo();
  const ProjectSnapshot* redo();

 private:
  struct UndoPoint {
    std::string label;
    ProjectSnapshot before;
    ProjectSnapshot after;
  };
  std::vector<UndoPoint> undoSteps_;
  std::vector<UndoPoint> redoSteps_;
  int depth_ = 0;
  ProjectSnapshot blockStart_;
};

}  // namespace sim
