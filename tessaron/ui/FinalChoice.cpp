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
      // Win32 also tells it when the closed box loses the focus, just before CBN_KILLFOCUS: that cancels no list.
      if (listOpen) {
        pending = false;
      }
      return Outcome::None;
    case CBN_DROPDOWN:
      listOpen = true;
      justApplied = false;
      return Outcome::None;
    case CBN_CLOSEUP:
      listOpen = false;
      [[fallthrough]];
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
