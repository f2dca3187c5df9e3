#pragma once

namespace tessaron {

// How a target takes values; the automatic mode choice of a mapping switches on it. Numbered like the other
// enumerations that the editor lists, so the numbers must never change.
enum class TargetCharacter {
  Trigger = 0,     // fires on a value above 0 and has no state
  Switch = 1,      // on or off
  Discrete = 2,    // a fixed number of steps
  Continuous = 3,
};

}  // namespace tessaron
