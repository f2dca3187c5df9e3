#pragma once

namespace kestrum {

// The handle that Reaper::registerAction gives back: the command index REAPER assigned. A plain value.
class RegisteredAction {
 public:
  explicit RegisteredAction(int commandIndex) : commandIndex_(commandIndex) {}

  int commandIndex() const { return commandIndex_; }

  // Takes the action back from REAPER and forgets it. Does nothing when the current Reaper singleton holds no
  // command under this index (already unregistered, or registered with an earlier singleton). Main thread.
  void unregister() const;

 private:
  int commandIndex_;
};

}  // namespace kestrum
