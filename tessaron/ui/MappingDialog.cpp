/*
 * Runs the window that edits one mapping. While the window is being created, WM_INITDIALOG fills
 * the combo boxes, shows the mapping's values and then subscribes to changes. From there user
 * input goes through onCommand and onScroll into the mapping, and change notifications come back
 * through refreshOnChange to the updaters. WM_DESTROY drops the subscriptions and the mapping,
 * after which the object can be opened again.
 */
#include "tessaron/ui/MappingDialog.h"

#include <mutex>

#include "kestrum/Reaper.h"
#include "platform/iplug/RecursiveMutex.h"
#include "tessaron/plugin/Tessaron.h"
#include "tessaron/ui/Resources.h"
#include "tessaron/ui/TessaronUI.h"

namespace tessaron {

MappingDialog::MappingDialog(Tessaron& plugin) : plugin(plugin) {}

MappingDialog::~MappingDialog() {
  // Closed here rather than left to the base class's destructor, where a WM_DESTROY would no
  // longer reach this class's processMessage.
  close();
  // After a WM_DESTROY this is the second run, so every step of onDestroy must bear being
  // repeated.
  onDestroy();
}

void MappingDialog::open(std::shared_ptr<Mapping> mappingToEdit, HWND owner, HINSTANCE module) {
  // Set before the window is created, because WM_INITDIALOG arrives during creation: updateAll
  // would skip an empty handle and subscribeToMapping dereferences it without a check.
  mapping = std::move(mappingToEdit);
  createDialog(module, IDD_MAPPING_EDITOR, owner);
}

INT_PTR MappingDialog::processMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Dialog::processMessage(window, message, wParam, lParam);
  switch (message) {
    case WM_INITDIALOG:
      onInitDialog();
      return 1;
    case WM_DESTROY:
      onDestroy();
      return 1;
    case WM_COMMAND:
      return onCommand(LOWORD(wParam), HIWORD(wParam));
    case WM_HSCROLL:
      return onScroll(reinterpret_cast<HWND>(lParam));
    default:
      return 0;
  }
}

// --- Window lifetime ---

void MappingDialog::onInitDialog() {
  // The lists come first, since a combo box can only select an entry it already holds. Subscribing
  // comes last, so that a refresher finds the controls filled.
  fillStaticComboBoxes();
  updateAll();
  subscribeToLearningAndReaperEvents();
  subscribeToMapping();
}

void MappingDialog::onDestroy() {
  source.unsubscribe();
  target.unsubscribe();
  mode.unsubscribe();
  mappingSubscriptions.unsubscribeAll();
  generalSubscriptions.unsubscribeAll();
  // The remembered texts are keyed by window handle, and Windows may give a destroyed edit's
  // handle to a new window.
  edits.clear();
  mapping = nullptr;
}

void MappingDialog::fillStaticComboBoxes() {
  source.fillChannelComboBox();
  source.fillNumberComboBox();
  mode.fillModeTypeComboBox();
  source.fillSourceTypeComboBox();
  source.fillCharacterComboBox();
  target.fillTargetTypeComboBox();
}

// --- User input ---

INT_PTR MappingDialog::onCommand(int id, int notification) {
  // Closing needs no mapping, so these ids are handled before the check for one.
  switch (id) {
    case IDC_EDITOR_OK:
    case IDOK:
    case IDCANCEL:
      close();
      return 1;
    default:
      break;
  }
  if (!mapping) {
    return 0;
  }
  // This takes in the sections' edits as well as the name. EN_CHANGE is 0x0300, clear of the
  // button and combo box codes, so the id needs no check. The notification then goes on to the
  // handlers below.
  if (notification == EN_CHANGE) {
    edits.changed(getControl(id));
  }
  // The mapping may leave the list while a handler runs, and a value set by a handler may close the instance and
  // with it this editor (an action that removes the instance's own track or FX): the handle keeps the mapping, and
  // so the target being set, until the handler is done. After such a close the handlers touch nothing of the editor.
  const std::shared_ptr<Mapping> edited = mapping;
  switch (id) {
    case IDC_EDITOR_NAME:
      if (notification != EN_KILLFOCUS) {
        return 0;
      }
      edits.leave(
          getControl(id), [&edited](const std::string& text) { edited->name.set(text); }, [this] { updateName(); });
      return 1;
    case IDC_EDITOR_CONTROL_ENABLED:
      edited->controlIsEnabled.set(isChecked(getControl(id)));
      return 1;
    case IDC_EDITOR_FEEDBACK_ENABLED:
      edited->feedbackIsEnabled.set(isChecked(getControl(id)));
      return 1;
    case IDC_EDITOR_FIND_IN_LIST:
      plugin.ui().findMappingInList(edited);
      return 1;
    default:
      break;
  }
  // The first section that returns true ends the chain. When a handler has closed the editor,
  // returning true is what keeps the sections after it from being called.
  if (source.onCommand(id, notification) || mode.onCommand(id, notification) ||
      target.onCommand(id, notification)) {
    return 1;
  }
  return 0;
}

INT_PTR MappingDialog::onScroll(HWND slider) {
  if (!mapping) {
    return 0;
  }
  // As for a command: the target's value set by the slider may close the instance, and this editor with it.
  const std::shared_ptr<Mapping> edited = mapping;
  // WM_HSCROLL names the slider by its window handle, while the sections tell their sliders apart
  // by control id.
  const int id = GetDlgCtrlID(slider);
  return mode.onSlider(id) || target.onSlider(id) ? 1 : 0;
}

// --- Refreshers ---

void MappingDialog::updateAll() {
  // A posted refresh can run after the window has closed, since the mapping list keeps the editor
  // object; there is nothing to show then.
  if (!isOpen() || !mapping) {
    return;
  }
  updateCaption();
  updateName();
  updateControlEnabledCheckBox();
  updateFeedbackEnabledCheckBox();
  updateSourceSection();
  updateTargetSection();
  updateModeSection();
}

void MappingDialog::refreshAllLocked() {
  // Only a posted refresh comes this way. It runs later, outside the call that made the change, so
  // it takes the mutex itself; a refresh on the main thread runs directly and takes no lock here.
  std::lock_guard<RecursiveMutex> lock(plugin.mutex());
  updateAll();
}

void MappingDialog::updateCaption() { setText(hwnd, "Edit mapping \"" + mapping->name.get() + "\""); }

void MappingDialog::updateName() { edits.show(getControl(IDC_EDITOR_NAME), mapping->name.get()); }

void MappingDialog::updateControlEnabledCheckBox() {
  setChecked(getControl(IDC_EDITOR_CONTROL_ENABLED), mapping->controlIsEnabled.get());
}

void MappingDialog::updateFeedbackEnabledCheckBox() {
  setChecked(getControl(IDC_EDITOR_FEEDBACK_ENABLED), mapping->feedbackIsEnabled.get());
}

void MappingDialog::updateSourceSection() {
  if (isOpen() && mapping) {
    source.update();
  }
}

void MappingDialog::updateModeSection() {
  if (isOpen() && mapping) {
    mode.update();
  }
}

void MappingDialog::updateTargetSection() {
  if (isOpen() && mapping) {
    target.update();
  }
}

// --- Subscriptions ---

rx::Subscription MappingDialog::refreshOnChange(const rx::Observable<bool>& changed, std::function<void()> refresh) {
  // The alive handle is held by value and asked before any member is used, so a change delivered
  // after the dialog's end does nothing.
  return changed.subscribe([this, alive = aliveToken.acquire(), refresh = std::move(refresh)](bool) {
    if (!alive.isAlive()) {
      return;
    }
    // Holding `refresh` by reference works because run either calls this function before it
    // returns or drops it and posts the whole refresh instead; it is never stored.
    mainThreadRefresh.run(alive, [this, &refresh] {
      if (isOpen() && mapping) {
        refresh();
      }
    });
  });
}

void MappingDialog::subscribeToLearningAndReaperEvents() {
  MappingList& list = plugin.mappingList();
  generalSubscriptions.add(
      refreshOnChange(list.mappingBeingSourceLearned.changed(), [this] { source.updateLearnButton(); }));
  generalSubscriptions.add(
      refreshOnChange(list.mappingBeingTargetLearned.changed(), [this] { target.updateLearnButton(); }));
  kestrum::Reaper& reaper = kestrum::Reaper::instance();
  // The events carry different payloads; turning each into a bool lets them be merged and fit
  // refreshOnChange.
  const auto toTrue = [](const auto&) { return true; };
  const rx::Observable<bool> trackEvents =
      rx::merge(reaper.trackSelectedChanged().map(toTrue), reaper.trackRemoved().map(toTrue),
                reaper.trackAdded().map(toTrue), reaper.tracksReordered().map(toTrue));
  // The target is looked up when the event arrives, so one chosen after subscribing counts too.
  // The mapping needs no check here: refreshOnChange has made it.
  generalSubscriptions.add(refreshOnChange(trackEvents, [this] {
    if (mapping->target.get()->hasTrack()) {
      updateTargetSection();
      updateModeSection();
    }
  }));
  // REAPER tells of FX changes before its FX chain shows them: the section looks in a later main-loop tick.
  const rx::Observable<bool> fxEvents =
      rx::merge(reaper.fxAdded().map(toTrue), reaper.fxRemoved().map(toTrue), reaper.fxReordered().map(toTrue))
          .observeOn(reaper.mainThreadScheduler());
  generalSubscriptions.add(refreshOnChange(fxEvents, [this] {
    if (mapping->target.get()->hasFx()) {
      updateTargetSection();
    }
  }));
}

void MappingDialog::subscribeToMapping() {
  mappingSubscriptions.add(refreshOnChange(mapping->name.changed(), [this] {
    updateName();
    updateCaption();
  }));
  mappingSubscriptions.add(
      refreshOnChange(mapping->controlIsEnabled.changed(), [this] { updateControlEnabledCheckBox(); }));
  mappingSubscriptions.add(
      refreshOnChange(mapping->feedbackIsEnabled.changed(), [this] { updateFeedbackEnabledCheckBox(); }));
  // This tells of a change of the mapping's source property. The mode section is refreshed with
  // it, as it is for the target below, while a new mode refreshes only its own section.
  mappingSubscriptions.add(refreshOnChange(mapping->source.changed(), [this] {
    updateSourceSection();
    updateModeSection();
  }));
  mappingSubscriptions.add(refreshOnChange(mapping->target.changed(), [this] {
    updateTargetSection();
    updateModeSection();
  }));
  mappingSubscriptions.add(refreshOnChange(mapping->mode.changed(), [this] { updateModeSection(); }));
}

}  // namespace tessaron
