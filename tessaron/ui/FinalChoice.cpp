#include "tessaron/ui/FinalChoice.h"

#include <utility>

#include "platform/win32/win32.h"

namespace tessaron {

FinalChoice::Outcome FinalChoice::onNotification(int notification, int selection) {
  switch (notification) {
    case CBN_SELCHANGE:
      if (std::exchange(justApplied, false) && selection == appliedSelection) {
        return Outcome::None;
      }
      pending = true;
      return Outcome::None;
    case CBN_SELENDOK:
      pending = true;
      return Outcome::None;
    case CBN_SELENDCANCEL:
      pending = false;
      return Outcome::None;
    case CBN_DROPDOWN:
      justApplied = false;
      return Outcome::None;
    case CBN_CLOSEUP:
    case CBN_KILLFOCUS:
      if (!std::exchange(pending, false)) {
        return Outcome::ShowCurrent;
      }
      justApplied = true;
      appliedSelection = selection;
      return Outcome::Apply;
    default:
      return Outcome::None;
  }
}

}  // namespace tessaron
