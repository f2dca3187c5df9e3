#pragma once

#include <cstdint>

#include <boost/optional.hpp>

#include "kestrum/Fx.h"
#include "kestrum/FxPosition.h"

namespace tessaron {

// Where an FX target's FX stood when a value was last read or applied, so that the next value needs one GUID read
// instead of finding the FX again. It is dropped whenever the FX may stand elsewhere or its track handle may no longer
// be REAPER's: by itself after track-removed, FX-chain and project-switch events (kestrum counts them, so no target
// subscribes to them for this), by the target on new settings or another resolved FX.
//
// A mode reads the current value right before it sets one: the check of that read also covers the set that follows
// it in the same main-loop tick, so that a value costs one GUID read in all. Main thread.
class KeptFxPosition {
 public:
  enum class Use { Read, Set };

  // The kept position when one GUID read confirms it, else the FX resolved again (throwing its errors for an FX
  // REAPER no longer has); null when no FX stands at an index-based FX's index.
  const kestrum::FxPosition* check(const kestrum::Fx& fx, Use use);
  void forget();

 private:
  boost::optional<kestrum::FxPosition> position_;
  // The main-loop tick in which a read checked the position, until a set uses that check.
  boost::optional<std::uint64_t> readCheckTick_;
  // kestrum's FX layout change count when the position was resolved.
  std::uint64_t layoutChangeCount_ = 0;
};

}  // namespace tessaron
