#include "tessaron/ui/FinalChoice.h"

#include <utility>

#include "platform/win32/win32.h"

namespace tessaron {

FinalChoice::Outcome FinalChoice::onNotification(int notification) {
  switch (notification) {
    case CBN_SELCHANGE:
    case CBN_SELENDOK:
      pending = true;
      return Outcome::None;
    case CBN_SELENDCANCEL:
      pending = false;
      return Outcome::None;
    case CBN_CLOSEUP:
    case CBN_KILLFOCUS:
      return std::exchange(pending, false) ? Outcome::Apply : Outcome::ShowCurrent;
    default:
      return Outcome::None;
  }
}

}  // namespace tessaron
