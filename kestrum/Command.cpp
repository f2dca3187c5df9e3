#include "kestrum/Command.h"

#include <utility>

namespace kestrum {

Command::Command(int commandIndex, std::string description, std::function<void()> operation,
                 std::function<bool()> toggleState)
    : description_(std::move(description)),
      operation_(std::move(operation)),
      toggleState_(std::move(toggleState)),
      acceleratorRegistration_() {
  // No default shortcut: REAPER only needs the command and its description.
  acceleratorRegistration_.accel.fVirt = 0;
  acceleratorRegistration_.accel.key = 0;
  acceleratorRegistration_.accel.cmd = static_cast<WORD>(commandIndex);
  acceleratorRegistration_.desc = description_.c_str();
}

void Command::registerAccelerator() {
  plugin_register("gaccel", &acceleratorRegistration_);
  ++acceleratorRegistrationCount_;
}

void Command::unregisterAccelerator() {
  // The same command may have been registered more than once (one name registered twice); a registration left
  // behind would point into freed memory once this object is gone.
  for (; acceleratorRegistrationCount_ > 0; --acceleratorRegistrationCount_) {
    plugin_register("-gaccel", &acceleratorRegistration_);
  }
}

}  // namespace kestrum
