#pragma once

namespace tessaron {

// How an action target runs its action. The number is stored as the target's JSON "invocationType" and is the
// position in the editor's list ("Trigger", "Absolute", "Relative"), so the numbers must never change.
enum class ActionInvocationType {
  Trigger = 0,   // runs on a value above 0 only
  Absolute = 1,  // runs on every value, handing it over as an absolute MIDI value
  Relative = 2,  // takes increments and hands them over as a relative MIDI value
};

}  // namespace tessaron
