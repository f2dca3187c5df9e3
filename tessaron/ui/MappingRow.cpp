/*
 * Shows one mapping as a line of the list and turns its buttons and check boxes into calls on the
 * plug-in, its mapping list or the mapping. Subscriptions are kept in bags by lifetime: those to
 * the mapping and the learning state last until the row is given another mapping or loses its
 * window, while the source and target bags are also renewed whenever the mapping gets another
 * source or target object. A mapping may be set before or after the window is created, since both
 * paths end in updateAll and subscribeToMapping.
 */
#include "tessaron/ui/MappingRow.h"

#include <mutex>

#include "platform/iplug/RecursiveMutex.h"
#include "tessaron/plugin/Tessaron.h"
#include "tessaron/ui/Resources.h"

namespace tessaron {

MappingRow::MappingRow(Tessaron& plugin, HINSTANCE module, int top, EditCallback editCallback)
    : plugin(plugin), moduleHandle(module), top(top), editCallback(std::move(editCallback)) {}

MappingRow::~MappingRow() {
  close();
  unsubscribeAll();
}

void MappingRow::createWindow(HWND parent) { createDialog(moduleHandle, IDD_MAPPING_ROW, parent); }

void MappingRow::setMapping(std::shared_ptr<Mapping> newMapping) {
  // Unsubscribing comes before the swap, so that no subscription to the old mapping can refresh
  // the row once it holds the new one.
  unsubscribeAll();
  mapping = std::move(newMapping);
  // Without a window this and the subscribing do nothing, and WM_INITDIALOG catches up on both.
  // With an empty handle the row is hidden and follows nothing.
  updateAll();
  subscribeToMapping();
}

INT_PTR MappingRow::processMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Dialog::processMessage(window, message, wParam, lParam);
  switch (message) {
    case WM_INITDIALOG:
      moveTo(hwnd, 0, top);
      updateAll();
      subscribeToMapping();
      // A row is a child dialog made after the header: taking the focus here would leave it on the last row's
      // "Up" rather than on the header's first control, where the plug-in window opens with it.
      return 0;
    case WM_DESTROY:
      unsubscribeAll();
      return 0;
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      // The two ranges rely on how the ids in Resources.h are numbered. An id added inside one of
      // them is reported as handled even when onCommand has no case for it.
      if ((id >= IDC_ROW_REMOVE && id <= IDC_ROW_UP) || (id >= IDC_ROW_LEARN_TARGET && id <= IDC_ROW_DOWN)) {
        onCommand(id);
        return 1;
      }
      return 0;
    }
    default:
      return 0;
  }
}

void MappingRow::onCommand(int id) {
  if (!mapping) {
    return;
  }
  // The command may change the list, which hands this row another mapping: work with a handle of our own.
  const std::shared_ptr<Mapping> shown = mapping;
  switch (id) {
    case IDC_ROW_REMOVE:
      plugin.mappingList().removeMapping(shown);
      break;
    case IDC_ROW_EDIT:
      editCallback(shown);
      break;
    case IDC_ROW_DUPLICATE:
      plugin.mappingList().duplicateMapping(shown);
      break;
    case IDC_ROW_LEARN_SOURCE:
      // The same button starts and stops learning; its caption follows through
      // updateLearnSourceButton.
      plugin.toggleLearnSource(shown);
      break;
    case IDC_ROW_UP:
      // The flag gives the direction: true moves the mapping up, false (IDC_ROW_DOWN) moves it
      // down.
      plugin.mappingList().moveMapping(shown, true);
      break;
    case IDC_ROW_LEARN_TARGET:
      plugin.toggleLearnTarget(shown);
      break;
    case IDC_ROW_FEEDBACK_ENABLED:
      shown->feedbackIsEnabled.set(isChecked(getControl(IDC_ROW_FEEDBACK_ENABLED)));
      break;
    case IDC_ROW_CONTROL_ENABLED:
      shown->controlIsEnabled.set(isChecked(getControl(IDC_ROW_CONTROL_ENABLED)));
      break;
    case IDC_ROW_DOWN:
      plugin.mappingList().moveMapping(shown, false);
      break;
    default:
      break;
  }
}

// --- Refreshers ---

void MappingRow::refreshAllLocked() {
  std::lock_guard<RecursiveMutex> lock(plugin.mutex());
  updateAll();
}


void MappingRow::updateAll() {
  if (!isOpen()) {
    return;
  }
  if (!mapping) {
    hide(hwnd);
    return;
  }
  show(hwnd);
  updateName();
  // The watchers rather than the label updaters, because the source and target objects may not be
  // the ones subscribed to before.
  watchSource();
  watchTarget();
  updateLearnSourceButton();
  updateLearnTargetButton();
  updateControlEnabledCheckBox();
  updateFeedbackEnabledCheckBox();
}

void MappingRow::updateName() { setText(getControl(IDC_ROW_NAME), mapping->name.get()); }

void MappingRow::watchSource() {
  // A new source object: the old one's changes no longer concern this row.
  sourceSubscriptions.unsubscribeAll();
  // The subscription belongs to the source object the mapping has now. When that object is
  // replaced, only another call of watchSource makes the row follow the new one.
  sourceSubscriptions.add(refreshOnChange(mapping->source.get()->changed(), &MappingRow::updateSourceLabel));
  updateSourceLabel();
}

void MappingRow::watchTarget() {
  // As for the source: without emptying the bag, each call would add one more subscription and
  // replaced targets would still refresh the label.
  targetSubscriptions.unsubscribeAll();
  targetSubscriptions.add(refreshOnChange(mapping->target.get()->changed(), &MappingRow::updateTargetLabel));
  updateTargetLabel();
}

void MappingRow::updateSourceLabel() { setText(getControl(IDC_ROW_SOURCE_LABEL), mapping->source.get()->getLabel()); }

void MappingRow::updateTargetLabel() { setText(getControl(IDC_ROW_TARGET_LABEL), mapping->target.get()->getLabel()); }

void MappingRow::updateLearnSourceButton() {
  // Handles are compared, not settings, so a duplicate with equal settings is not shown as
  // learning. Callers make sure that the row has a mapping.
  const bool learning = plugin.mappingList().mappingBeingSourceLearned.get() == mapping;
  setText(getControl(IDC_ROW_LEARN_SOURCE), learning ? "Stop" : "Learn source");
}

void MappingRow::updateLearnTargetButton() {
  const bool learning = plugin.mappingList().mappingBeingTargetLearned.get() == mapping;
  setText(getControl(IDC_ROW_LEARN_TARGET), learning ? "Stop" : "Learn target");
}

void MappingRow::updateControlEnabledCheckBox() {
  setChecked(getControl(IDC_ROW_CONTROL_ENABLED), mapping->controlIsEnabled.get());
}

void MappingRow::updateFeedbackEnabledCheckBox() {
  setChecked(getControl(IDC_ROW_FEEDBACK_ENABLED), mapping->feedbackIsEnabled.get());
}

// --- Subscriptions ---

rx::Subscription MappingRow::refreshOnChange(const rx::Observable<bool>& changed, void (MappingRow::*refresh)()) {
  // The member function pointer is copied into the subscription. Window and mapping are checked
  // when a change arrives, not when subscribing, as either may be gone by then.
  return changed.subscribe([this, alive = aliveToken.acquire(), refresh](bool) {
    if (alive.isAlive()) {
      mainThreadRefresh.run(alive, [this, refresh] {
        if (isOpen() && mapping) {
          (this->*refresh)();
        }
      });
    }
  });
}

void MappingRow::subscribeToMapping() {
  // setMapping and WM_INITDIALOG both call this; the one that finds both a mapping and a window
  // subscribes, so nothing is subscribed twice.
  if (!mapping || !isOpen()) {
    return;
  }
  MappingList& list = plugin.mappingList();
  learnStateSubscriptions.add(
      refreshOnChange(list.mappingBeingSourceLearned.changed(), &MappingRow::updateLearnSourceButton));
  learnStateSubscriptions.add(
      refreshOnChange(list.mappingBeingTargetLearned.changed(), &MappingRow::updateLearnTargetButton));
  mappingSubscriptions.add(refreshOnChange(mapping->name.changed(), &MappingRow::updateName));
  // The mapping's property tells that the source was replaced, which calls for watchSource;
  // changes inside the source object arrive through sourceSubscriptions and renew only the label.
  mappingSubscriptions.add(refreshOnChange(mapping->source.changed(), &MappingRow::watchSource));
  mappingSubscriptions.add(refreshOnChange(mapping->target.changed(), &MappingRow::watchTarget));
  mappingSubscriptions.add(
      refreshOnChange(mapping->controlIsEnabled.changed(), &MappingRow::updateControlEnabledCheckBox));
  mappingSubscriptions.add(
      refreshOnChange(mapping->feedbackIsEnabled.changed(), &MappingRow::updateFeedbackEnabledCheckBox));
}

// The mapping handle stays, so a window created later shows and follows the same mapping again.
void MappingRow::unsubscribeAll() {
  targetSubscriptions.unsubscribeAll();
  sourceSubscriptions.unsubscribeAll();
  mappingSubscriptions.unsubscribeAll();
  learnStateSubscriptions.unsubscribeAll();
}

}  // namespace tessaron
