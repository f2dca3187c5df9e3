#pragma once

namespace kestrum {

// How an FX parameter moves, as its plug-in reports it. The numbers are part of saved and compared data.
enum class FxParameterCharacter : int {
  Toggle = 0,
  Discrete = 1,
  Continuous = 2,
};

}  // namespace kestrum
