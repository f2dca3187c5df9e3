/*
 * Moves undo points between two stacks: undo passes the newest to the redo stack and hands out its
 * before state, redo passes it back with its after state.
 */
#include "sim/UndoHistory.h"

namespace sim {

bool UndoHistory::beginBlock(const ProjectSnapshot& state) {
  if (depth_++ > 0) return false;
  blockStart_ = state;
  return true;
}

bool UndoHistory::endBlock(const std::string& label, const ProjectSnapshot& state) {
  if (depth_ == 0) return false;
  // Closing an inner block only lowers the depth; its label and state go unused.
  if (--depth_ > 0) return true;
  undoSteps_.push_back(UndoPoint{label, blockStart_, state});
  redoSteps_.clear();
  return true;
}

const char* UndoHistory::undoLabel() const {
  return undoSteps_.empty() ? nullptr : undoSteps_.back().label.c_str();
}

const char* UndoHistory::redoLabel() const {
  return redoSteps_.empty() ? nullptr : redoSteps_.back().label.c_str();
}

const ProjectSnapshot* UndoHistory::undo() {
  if (undoSteps_.empty()) return nullptr;
  redoSteps_.push_back(std::move(undoSteps_.back()));
  undoSteps_.pop_back();
  // Points into the redo stack, so use it before the history changes.
  return &redoSteps_.back().before;
}

const ProjectSnapshot* UndoHistory::redo() {
  if (redoSteps_.empty()) return nullptr;
  undoSteps_.push_back(std::move(redoSteps_.back()));
  redoSteps_.pop_back();
  return &undoSteps_.back().after;
}

}  // namespace sim
