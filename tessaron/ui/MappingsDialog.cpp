/*
 * Connects the header's controls with the plug-in's properties in both directions. Input arrives
 * in processMessage, goes on to onCommand, and there sets a property or calls the plug-in; a
 * changed property comes back through refreshOnChange to an update method, which reads the
 * property again and redraws its control. The two filters and the two learning flags are subjects
 * of the dialog itself, and their subscriptions last until `destroyed` emits. Opening the window
 * fills all controls before it subscribes, and closing it ends learning before it drops the
 * subscriptions.
 */
#include "tessaron/ui/MappingsDialog.h"

#include "kestrum/Reaper.h"
#include <mutex>
#include <optional>

#include "platform/iplug/RecursiveMutex.h"
#include "tessaron/plugin/Tessaron.h"
#include "tessaron/ui/DeviceLabels.h"
#include "tessaron/ui/Resources.h"

namespace tessaron {

MappingsDialog::MappingsDialog(Tessaron& plugin, HINSTANCE module) : plugin(plugin), moduleHandle(module) {}

// onDestroy() is called here as well as for WM_DESTROY, so learning stops and the subscriptions go
// even if no window was open. When both calls happen, the second only sets the flags to false
// again and empties an empty bag.
MappingsDialog::~MappingsDialog() {
  close();
  onDestroy();
}

void MappingsDialog::createWindow(HWND parent) { createDialog(moduleHandle, IDD_HEADER, parent); }

// The base class sees each message first and its result is dropped; the value returned here is the
// answer. Returning 1 for WM_INITDIALOG leaves it to the system to set the first keyboard focus.
INT_PTR MappingsDialog::processMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Dialog::processMessage(window, message, wParam, lParam);
  switch (message) {
    case WM_INITDIALOG:
      onInitDialog();
      return 1;
    case WM_DESTROY:
      onDestroy();
      return 0;
    case WM_COMMAND:
      return onCommand(LOWORD(wParam), HIWORD(wParam));
    default:
      return 0;
  }
}

// Returns 1 for a command that was carried out and 0 for one left alone. The buttons and check
// boxes act on their id alone; the two combo boxes also look at the notification.
INT_PTR MappingsDialog::onCommand(int id, int notification) {
  switch (id) {
    case IDC_HEADER_ADD_MAPPING:
      plugin.mappingList().addMapping();
      return 1;
    case IDC_HEADER_FEEDBACK_OUTPUT:
      // A combo box also notifies when its list opens or closes or the focus moves. Acting on
      // those would set the device again, and each set with a device makes a new handle and so
      // counts as a change.
      if (notification != CBN_SELCHANGE) {
        return 0;
      }
      onFeedbackOutputSelected();
      return 1;
    case IDC_HEADER_IMPORT:
      plugin.importFromClipboard();
      return 1;
    case IDC_HEADER_LET_UNMATCHED_EVENTS_THROUGH:
      plugin.letUnmatchedEventsThrough.set(isChecked(getControl(IDC_HEADER_LET_UNMATCHED_EVENTS_THROUGH)));
      return 1;
    case IDC_HEADER_LET_MATCHED_EVENTS_THROUGH:
      plugin.letMatchedEventsThrough.set(isChecked(getControl(IDC_HEADER_LET_MATCHED_EVENTS_THROUGH)));
      return 1;
    case IDC_HEADER_AUTO_DETECT:
      plugin.alwaysAutoDetectMode.set(isChecked(getControl(IDC_HEADER_AUTO_DETECT)));
      return 1;
    case IDC_HEADER_EXPORT:
      plugin.exportToClipboard();
      return 1;
    case IDC_HEADER_LEARN_SOURCE_FILTER:
      toggleLearnSourceFilter();
      return 1;
    case IDC_HEADER_SEND_FEEDBACK_NOW:
      plugin.sendAllFeedback();
      return 1;
    case IDC_HEADER_SEND_FEEDBACK_ONLY_IF_ARMED:
      plugin.sendFeedbackOnlyIfArmed.set(isChecked(getControl(IDC_HEADER_SEND_FEEDBACK_ONLY_IF_ARMED)));
      return 1;
    case IDC_HEADER_LEARN_TARGET_FILTER:
      toggleLearnTargetFilter();
      return 1;
    case IDC_HEADER_CLEAR_TARGET_FILTER:
      // Null is the value for "no filter". The emission also reaches the subscription made in
      // onInitDialog, which then disables this button.
      targetFilter_.onNext(nullptr);
      return 1;
    case IDC_HEADER_CLEAR_SOURCE_FILTER:
      sourceFilter_.onNext(nullptr);
      return 1;
    case IDC_HEADER_CONTROL_INPUT:
      if (notification != CBN_SELCHANGE) {
        return 0;
      }
      onControlInputSelected();
      return 1;
    default:
      return 0;
  }
}

// --- Window lifetime ---

void MappingsDialog::onInitDialog() {
  moveTo(hwnd, 0, 0);
  // Comes before the subscriptions, so that the device lists are filled once whatever happens
  // later. The behavior subjects below emit their current value on subscribing, so the learn and
  // clear buttons are set a second time, to the same state.
  updateAll();
  subscribeToSettings();
  // Each stream shows its own value: reading the other subject from inside an emission would take the two subjects'
  // locks in both orders.
  const AliveToken alive = aliveToken.acquire();
  // `destroyed` emits at every close, so these four subscriptions end with the window, and the
  // next opening makes new ones instead of adding to the old.
  const rx::Observable<bool> windowGone = destroyed.observable();
  learningSourceFilter_.observable().takeUntil(windowGone).subscribe([this, alive](bool learning) {
    if (alive.isAlive()) {
      showLearnButton(IDC_HEADER_LEARN_SOURCE_FILTER, learning, "Learn source filter");
    }
  });
  sourceFilter_.observable().takeUntil(windowGone).subscribe([this, alive](const std::shared_ptr<Source>& filter) {
    if (alive.isAlive()) {
      setEnabled(getControl(IDC_HEADER_CLEAR_SOURCE_FILTER), filter != nullptr);
    }
  });
  learningTargetFilter_.observable().takeUntil(windowGone).subscribe([this, alive](bool learning) {
    if (alive.isAlive()) {
      showLearnButton(IDC_HEADER_LEARN_TARGET_FILTER, learning, "Learn target filter");
    }
  });
  targetFilter_.observable().takeUntil(windowGone).subscribe([this, alive](const std::shared_ptr<Target>& filter) {
    if (alive.isAlive()) {
      setEnabled(getControl(IDC_HEADER_CLEAR_TARGET_FILTER), filter != nullptr);
    }
  });
}

template <class Refresh>
rx::Subscription MappingsDialog::refreshOnChange(const rx::Observable<bool>& changed, Refresh refresh) {
  // The bool in the stream is ignored: it only signals a change, and the refresher reads the value
  // from its property. The token is checked before `this` is touched and is handed on to run() as
  // well, because the refresh may happen later than the signal.
  return changed.subscribe([this, alive = aliveToken.acquire(), refresh](bool) {
    if (alive.isAlive()) {
      mainThreadRefresh.run(alive, [this, refresh] { (this->*refresh)(); });
    }
  });
}

void MappingsDialog::subscribeToSettings() {
  subscriptions.add(
      refreshOnChange(plugin.letMatchedEventsThrough.changed(), &MappingsDialog::updateLetMatchedEventsThroughCheckBox));
  subscriptions.add(refreshOnChange(plugin.letUnmatchedEventsThrough.changed(),
                                    &MappingsDialog::updateLetUnmatchedEventsThroughCheckBox));
  subscriptions.add(refreshOnChange(plugin.sendFeedbackOnlyIfArmed.changed(),
                                    &MappingsDialog::updateSendFeedbackOnlyIfArmedCheckBox));
  // The armed check box depends on two things, the setting and whether the instance is an input
  // FX, so both streams lead to the same refresher.
  subscriptions.add(refreshOnChange(plugin.isInputFxChanged(), &MappingsDialog::updateSendFeedbackOnlyIfArmedCheckBox));
  subscriptions.add(refreshOnChange(plugin.alwaysAutoDetectMode.changed(), &MappingsDialog::updateAutoDetectCheckBox));
  subscriptions.add(refreshOnChange(plugin.feedbackDevice.changed(), &MappingsDialog::updateFeedbackOutputComboBox));
  // The device decides whether the let-through switches apply; auto-detection is the user's pick only
  // (onControlInputSelected), so that a loaded state keeps its own "sendFeedbackOnlyIfArmed".
  subscriptions.add(plugin.controlDevice.changed().subscribe([this, alive = aliveToken.acquire()](bool) {
    if (alive.isAlive()) {
      mainThreadRefresh.run(alive, [this] {
        updateControlInputComboBox();
        updateLetMatchedEventsThroughCheckBox();
        updateLetUnmatchedEventsThroughCheckBox();
      });
    }
  }));
}

void MappingsDialog::onDestroy() {
  // The false comes first because it is what the `until` stream of a learning run waits for, and
  // the buttons are still subscribed and can follow it. `destroyed` comes last and cuts those
  // subscriptions. The filters are not touched, so they keep their values for the next opening.
  learningSourceFilter_.onNext(false);
  learningTargetFilter_.onNext(false);
  subscriptions.unsubscribeAll();
  destroyed.onNext(true);
}

// --- User input ---

void MappingsDialog::onControlInputSelected() {
  const HWND box = getControl(IDC_HEADER_CONTROL_INPUT);
  const int index = getSelectedComboBoxIndex(box);
  // Item 0 is "<FX input>", which is stored as no device. Every other item carries its device id
  // as item data, so the id is read from there and not worked out from the index.
  if (index == 0) {
    plugin.controlDevice.set(boost::none);
  } else {
    plugin.controlDevice.set(
        kestrum::Reaper::instance().midiInputDeviceById(static_cast<int>(getComboBoxItemData(box, index))));
  }
  // Must follow the set above, because the question is about the device just picked. With
  // auto-detection off, the pick leaves sendFeedbackOnlyIfArmed as the user set it.
  if (plugin.alwaysAutoDetectMode.get()) {
    plugin.sendFeedbackOnlyIfArmed.set(plugin.controlInputIsFxInput());
  }
}

void MappingsDialog::onFeedbackOutputSelected() {
  const HWND box = getControl(IDC_HEADER_FEEDBACK_OUTPUT);
  const int index = getSelectedComboBoxIndex(box);
  if (index == 0) {
    plugin.feedbackDevice.set(nullptr);
  } else {
    // A new handle on every pick, so that picking the same device again counts as a change.
    plugin.feedbackDevice.set(std::make_shared<kestrum::MidiOutputDevice>(
        kestrum::Reaper::instance().midiOutputDeviceById(static_cast<int>(getComboBoxItemData(box, index)))));
  }
}

// Starts a learning run that ends with the first learned value (which becomes the filter), a second press, or the
// window's destruction; a press while it runs only ends it.
template <class T, class Learn>
void MappingsDialog::toggleLearnFilter(const rx::BehaviorSubject<bool>& learning,
                                       const rx::BehaviorSubject<std::shared_ptr<T>>& filter, Learn learn) {
  if (learning.value()) {
    learning.onNext(false);
    return;
  }
  // Must be true before learn() gets its `until` stream. The subject replays its current value to
  // a new subscriber, so a flag that is still false would pass the filter and end the run at once.
  learning.onNext(true);
  learn(learning.observable().filter([](bool running) { return !running; }))
      .takeUntil(destroyed.observable())
      .subscribe([learning, filter, alive = aliveToken.acquire()](const std::shared_ptr<T>& learned) {
        // The flag goes down before the filter is set, so the run has been told to end by the time
        // the followers of the filter react to the learned value.
        if (alive.isAlive()) {
          learning.onNext(false);
          filter.onNext(learned);
        }
      });
}

void MappingsDialog::toggleLearnSourceFilter() {
  toggleLearnFilter(learningSourceFilter_, sourceFilter_,
                    [this](rx::Observable<bool> until) { return plugin.learnSources(std::move(until)); });
}

void MappingsDialog::toggleLearnTargetFilter() {
  toggleLearnFilter(learningTargetFilter_, targetFilter_,
                    [this](rx::Observable<bool> until) { return plugin.learnTargets(std::move(until)); });
}

// --- Refreshers ---

void MappingsDialog::refreshAllLocked() {
  std::lock_guard<RecursiveMutex> lock(plugin.mutex());
  updateAll();
}

void MappingsDialog::updateAll() {
  // A posted refresh can arrive after the window has closed, when there are no controls left to
  // write to.
  if (!isOpen()) {
    return;
  }
  updateControlInputComboBox();
  updateFeedbackOutputComboBox();
  updateLetMatchedEventsThroughCheckBox();
  updateLetUnmatchedEventsThroughCheckBox();
  updateSendFeedbackOnlyIfArmedCheckBox();
  updateAutoDetectCheckBox();
  updateLearnSourceFilterButton();
  updateLearnTargetFilterButton();
}

// The first item stands for "no device"; every device REAPER knows follows with its id as item data.
template <class Device, class Label>
void MappingsDialog::fillDeviceComboBox(HWND box, const std::string& noDevice, const rx::Observable<Device>& devices,
                                        Label label) {
  // Each refresh fills the box anew, so without clearing it every device would be listed once more
  // each time. The callers select an entry right after this returns, so the stream has to deliver
  // its devices during subscribe().
  clearComboBox(box);
  addComboBoxItem(box, noDevice);
  devices.subscribe([box, label](const Device& device) {
    addComboBoxItem(box, label(device));
    // The new item is taken to be the last one: with "<None>" and one device the count is 2 and
    // the id goes to index 1. A box that sorts its items would break this.
    setComboBoxItemData(box, getComboBoxItemCount(box) - 1, device.id());
  });
}

void MappingsDialog::fillControlInputComboBox() {
  fillDeviceComboBox(getControl(IDC_HEADER_CONTROL_INPUT), "<FX input>",
                     kestrum::Reaper::instance().midiInputDevices(), &midiInputDeviceLabel);
}

void MappingsDialog::fillFeedbackOutputComboBox() {
  fillDeviceComboBox(getControl(IDC_HEADER_FEEDBACK_OUTPUT), "<None>", kestrum::Reaper::instance().midiOutputDevices(),
                     &midiOutputDeviceLabel);
}

void MappingsDialog::updateControlInputComboBox() {
  fillControlInputComboBox();
  const boost::optional<kestrum::MidiInputDevice>& device = plugin.controlDevice.get();
  selectDevice(getControl(IDC_HEADER_CONTROL_INPUT), device ? std::optional<int>(device->id()) : std::nullopt);
}

void MappingsDialog::updateFeedbackOutputComboBox() {
  fillFeedbackOutputComboBox();
  const std::shared_ptr<kestrum::MidiOutputDevice>& device = plugin.feedbackDevice.get();
  selectDevice(getControl(IDC_HEADER_FEEDBACK_OUTPUT), device ? std::optional<int>(device->id()) : std::nullopt);
}

void MappingsDialog::selectDevice(HWND box, std::optional<int> deviceId) {
  // Item 0 is the "no device" entry; a device that is gone gets an entry of its own, so the setting shows as it is.
  if (deviceId) {
    // The search starts at item 1 because item 0 has no id set as its data, and the default data
    // of 0 would match a device with id 0. A missing device with id 7 shows as "7. <Unknown>".
    selectComboBoxItemByData(box, 1, *deviceId, std::to_string(*deviceId) + ". <Unknown>");
  } else {
    selectComboBoxIndex(box, 0);
  }
}

void MappingsDialog::updateLetMatchedEventsThroughCheckBox() {
  const HWND box = getControl(IDC_HEADER_LET_MATCHED_EVENTS_THROUGH);
  // The switch only applies to the FX input. With a MIDI device chosen the box is disabled and
  // unchecked, but the property keeps its value: a stored true shows as checked again once "<FX
  // input>" is picked.
  const bool applies = plugin.controlInputIsFxInput();
  setEnabled(box, applies);
  setChecked(box, applies && plugin.letMatchedEventsThrough.get());
}

void MappingsDialog::updateLetUnmatchedEventsThroughCheckBox() {
  const HWND box = getControl(IDC_HEADER_LET_UNMATCHED_EVENTS_THROUGH);
  const bool applies = plugin.controlInputIsFxInput();
  setEnabled(box, applies);
  setChecked(box, applies && plugin.letUnmatchedEventsThrough.get());
}

void MappingsDialog::updateSendFeedbackOnlyIfArmedCheckBox() {
  // An input-FX instance sends feedback only while its track is armed, whatever the setting says.
  const HWND box = getControl(IDC_HEADER_SEND_FEEDBACK_ONLY_IF_ARMED);
  // For an input FX the box is checked and locked without writing the property, so the stored
  // setting is not lost.
  const bool inputFx = plugin.isInputFx();
  setEnabled(box, !inputFx);
  setChecked(box, inputFx || plugin.sendFeedbackOnlyIfArmed.get());
}

void MappingsDialog::updateAutoDetectCheckBox() {
  setChecked(getControl(IDC_HEADER_AUTO_DETECT), plugin.alwaysAutoDetectMode.get());
}

void MappingsDialog::showLearnButton(int id, bool learning, const char* learnText) {
  setText(getControl(id), learning ? "Stop" : learnText);
}

// Reads both subjects of the filter, so it is called from updateAll() and not from the subjects'
// own subscriptions in onInitDialog.
void MappingsDialog::updateLearnSourceFilterButton() {
  showLearnButton(IDC_HEADER_LEARN_SOURCE_FILTER, learningSourceFilter_.value(), "Learn source filter");
  setEnabled(getControl(IDC_HEADER_CLEAR_SOURCE_FILTER), sourceFilter_.value() != nullptr);
}

void MappingsDialog::updateLearnTargetFilterButton() {
  showLearnButton(IDC_HEADER_LEARN_TARGET_FILTER, learningTargetFilter_.value(), "Learn target filter");
  setEnabled(getControl(IDC_HEADER_CLEAR_TARGET_FILTER), targetFilter_.value() != nullptr);
}

}  // namespace tessaron
