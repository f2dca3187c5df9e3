/*
 * Hands out a remembered FX position while the layout count is unchanged and either a read in this
 * tick or a fresh GUID check confirms it, and resolves the FX again otherwise.
 */
#include "tessaron/targets/KeptFxPosition.h"

#include "kestrum/Reaper.h"

namespace tessaron {

const kestrum::FxPosition* KeptFxPosition::check(const kestrum::Fx& fx, Use use) {
  kestrum::Reaper& reaper = kestrum::Reaper::instance();
  const std::uint64_t tick = reaper.mainLoopTickCount();
  const std::uint64_t layoutChangeCount = reaper.fxLayoutChangeCount();
  if (position_ && layoutChangeCount_ != layoutChangeCount) {
    forget();
  }
  const bool checkedByARead = position_ && readCheckTick_ == tick;
  if (!checkedByARead && (!position_ || !position_->holdsItsFx())) {
    // Forgotten first: when resolving throws, the next use tries again.
    forget();
    position_ = kestrum::FxPosition::resolve(fx);
    layoutChangeCount_ = layoutChangeCount;
  }
  if (use == Use::Read && position_) {
    readCheckTick_ = tick;
  } else {
    // A set uses up the read's check, so a second set in the same tick checks the GUID again.
    readCheckTick_ = boost::none;
  }
  return position_ ? &*position_ : nullptr;
}

void KeptFxPosition::forget() {
  position_ = boost::none;
  readCheckTick_ = boost::none;
}

}  // namespace tessaron
