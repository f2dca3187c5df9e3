#pragma once

#include "platform/reaper/ReaperTypes.h"

#include <string>

namespace kestrum {

// Groups the changes made while it lives into one undo point of the project. Blocks nest: only the outermost one
// reaches REAPER, and its label names the undo point. The block closes when it goes out of scope, also when the
// operation inside throws. Main thread only (its process-wide flag has no lock).
class UndoBlock {
 public:
  UndoBlock(std::string label, ReaProject* project);
  ~UndoBlock();
  UndoBlock(const UndoBlock&) = delete;
  UndoBlock& operator=(const UndoBlock&) = delete;

 private:
  bool ownsBlock_;
  std::string label_;
  ReaProject* project_;
};

}  // namespace kestrum
