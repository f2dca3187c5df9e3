#pragma once

namespace tessaron {

// The kind of a mode. Stored as the mode's JSON "type" and used as the position in the editor's mode list, so the
// numbers must never change.
enum class ModeType {
  Absolute = 0,
  Relative = 1,
  Toggle = 2,
};

}  // namespace tessaron
