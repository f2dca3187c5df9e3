/*
 * Opens REAPER's undo block for the outermost UndoBlock and closes it in that object's destructor;
 * a process-wide flag makes nested objects leave REAPER alone.
 */
#include "kestrum/UndoBlock.h"

#include "platform/reaper/reaper.h"

#include <utility>

namespace kestrum {

namespace {

bool undoBlockIsOpen = false;

}  // namespace

UndoBlock::UndoBlock(std::string label, ReaProject* project)
    : ownsBlock_(!undoBlockIsOpen), label_(std::move(label)), project_(project) {
  if (ownsBlock_) {
    undoBlockIsOpen = true;
    Undo_BeginBlock2(project_);
  }
}

UndoBlock::~UndoBlock() {
  if (ownsBlock_) {
    Undo_EndBlock2(project_, label_.c_str(), -1);
    undoBlockIsOpen = false;
  }
}

}  // namespace kestrum
