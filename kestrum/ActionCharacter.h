#pragma once

namespace kestrum {

// How an action behaves: it just runs (Trigger) or it has an on/off state (Toggle).
enum class ActionCharacter : int {
  Trigger = 0,
  Toggle = 1,
};

}  // namespace kestrum
