#include "tessaron/ui/FinalChoice.h"

#include <utility>

#include "platform/win32/win32.h"

namespace tessaron {

FinalChoice::Outcome FinalChoice::onNotification(int notification, int selection) {
  switch (notification) {
    case CBN_SELCHANGE:
      if (std::exchange(lateSelectionChangeDue, false) && selection == appliedSelection) {
        return Outcome::None;
      }
      knownSelection = selection;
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
      lateSelectionChangeDue = false;
      // The list opens on the shown item; picking it again changes no selection, so no CBN_SELCHANGE follows.
      knownSelection = selection;
      return Outcome::None;
    case CBN_CLOSEUP:
      listOpen = false;
      [[fallthrough]];
    case CBN_KILLFOCUS: {
      const int known = std::exchange(knownSelection, -1);
      if (!std::exchange(pending, false)) {
        return Outcome::ShowCurrent;
      }
      // A selection change of this choice is still to come only when its selection is not the one known last;
      // otherwise a later one, even of the same item (the box may have been set to another type meanwhile without a
      // notification), is the user's next choice.
      lateSelectionChangeDue = selection != known;
      appliedSelection = selection;
      return Outcome::Apply;
    }
    default:
      return Outcome::None;
  }
}

}  // namespace tessaron
