#pragma once

namespace tessaron {

// When a pick in one of the editor's type boxes (source, mode, target type) is final. Choosing a type replaces an
// object with all its settings, so browsing the list with the arrow keys or the wheel must not: a pick from the
// opened list is final when the list closes (CBN_CLOSEUP), a choice made with keys on the closed box when the box
// loses the focus (CBN_KILLFOCUS). A cancelled list (CBN_SELENDCANCEL while it is open) chooses nothing. Picking the
// shown item again is a choice too.
//
// Threads: REAPER's main thread.
class FinalChoice {
 public:
  enum class Outcome {
    // Nothing to do yet.
    None,
    // The box's selection is the user's choice: apply it.
    Apply,
    // The list closed or the box lost the focus without a choice: show the current type again.
    ShowCurrent,
  };

  // Feeds one combo box notification, with the box's selection when it arrives.
  Outcome onNotification(int notification, int selection);

 private:
  bool pending = false;
  // Between CBN_DROPDOWN and CBN_CLOSEUP.
  bool listOpen = false;
  // The selection the box last had as far as its notifications tell since the last choice ended: the one shown when
  // the list opened, or the one the last CBN_SELCHANGE told of since (-1: none).
  int knownSelection = -1;
  // Windows tells of a pick's selection change before its CBN_CLOSEUP or after it, and not at all when the pick
  // leaves the selection as it was. A late CBN_SELCHANGE is not a new choice; it is awaited only when the pick
  // changed the selection and no CBN_SELCHANGE told of it before.
  bool lateSelectionChangeDue = false;
  int appliedSelection = -1;
};

}  // namespace tessaron
