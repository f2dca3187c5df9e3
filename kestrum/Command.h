#pragma once

#include <functional>
#include <string>

#include "platform/reaper/reaper.h"

namespace kestrum {

// One action registered with REAPER as a main-section command: its description, what it does and, for toggle
// actions, whether it is on. Lives in the Reaper singleton's command map, constructed in place and never moved,
// because REAPER keeps a pointer to the accelerator record, whose description points into this object.
// Main thread only.
class Command {
 public:
  // An empty toggleState makes a plain (trigger) action.
  Command(int commandIndex, std::string description, std::function<void()> operation,
          std::function<bool()> toggleState);
  Command(const Command&) = delete;
  Command& operator=(const Command&) = delete;

  const std::string& description() const { return description_; }
  void execute() const { operation_(); }
  bool hasToggleState() const { return static_cast<bool>(toggleState_); }
  bool isOn() const { return toggleState_(); }

  // Lists the command in REAPER's main section ("gaccel").
  void registerAccelerator();
  // Takes back every registration made by registerAccelerator, so that REAPER keeps no pointer into this object.
  void unregisterAccelerator();

 private:
  std::string description_;
  std::function<void()> operation_;
  std::function<bool()> toggleState_;
  gaccel_register_t acceleratorRegistration_;
  int acceleratorRegistrationCount_ = 0;
};

}  // namespace kestrum
