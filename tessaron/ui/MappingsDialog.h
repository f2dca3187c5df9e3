#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/rx/rx.h"
#include "tessaron/model/Source.h"
#include "tessaron/targets/Target.h"
#include "tessaron/ui/Dialog.h"
#include "tessaron/ui/MainThreadRefresh.h"

namespace tessaron {

class Tessaron;

// The header of the plug-in window (dialog 104): the instance-wide settings (control input, feedback output, the two
// let-through switches, auto-detection, feedback only if armed), the commands on the whole instance (add a mapping,
// import, export, send feedback now) and the mapping list's two filters, each set by learning and cleared by its
// "X". Every control shows its property both ways: a click or pick sets the property, and a change of the property,
// whoever makes it, refreshes the control. The filters and learning flags live in the object, so the filters
// survive closing the editor; learning stops when the window goes.
//
// Threads: REAPER's main thread. A property changed on another thread (a state load) refreshes the header in the
// next main-loop tick.
class MappingsDialog : public Dialog {
 public:
  MappingsDialog(Tessaron& plugin, HINSTANCE module);
  ~MappingsDialog();

  // Creates the header inside the plug-in window.
  void createWindow(HWND parent);

  INT_PTR processMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

  // The filter subjects themselves (shared with the list, which follows and clears them). Empty: no filter.
  const rx::BehaviorSubject<std::shared_ptr<Source>>& sourceFilter() const { return sourceFilter_; }
  const rx::BehaviorSubject<std::shared_ptr<Target>>& targetFilter() const { return targetFilter_; }

 private:
  void onInitDialog();
  void onDestroy();
  void subscribeToSettings();
  INT_PTR onCommand(int id, int notification);

  void onControlInputSelected();
  void onFeedbackOutputSelected();
  void toggleLearnSourceFilter();
  void toggleLearnTargetFilter();
  template <class T, class Learn>
  void toggleLearnFilter(const rx::BehaviorSubject<bool>& learning,
                         const rx::BehaviorSubject<std::shared_ptr<T>>& filter, Learn learn);

  template <class Device, class Label>
  void fillDeviceComboBox(HWND box, const std::string& noDevice, const rx::Observable<Device>& devices, Label label);
  void fillControlInputComboBox();
  void fillFeedbackOutputComboBox();
  void updateAll();
  void updateControlInputComboBox();
  void updateFeedbackOutputComboBox();
  // Selects the device with this id, or the first entry for none.
  static void selectDevice(HWND box, std::optional<int> deviceId);
  void updateLetMatchedEventsThroughCheckBox();
  void updateLetUnmatchedEventsThroughCheckBox();
  void updateSendFeedbackOnlyIfArmedCheckBox();
  void updateAutoDetectCheckBox();
  void showLearnButton(int id, bool learning, const char* learnText);
  void updateLearnSourceFilterButton();
  void updateLearnTargetFilterButton();
  // The posted refresh: under the instance's mutex, so that a state commit does not change the settings and the
  // list while it reads them.
  void refreshAllLocked();
  // A refresher of a property: at once on the main thread, else posted (the whole header).
  template <class Refresh>
  rx::Subscription refreshOnChange(const rx::Observable<bool>& changed, Refresh refresh);

  Tessaron& plugin;
  HINSTANCE moduleHandle;
  rx::SubscriptionBag subscriptions;
  rx::BehaviorSubject<bool> learningSourceFilter_{false};
  rx::BehaviorSubject<std::shared_ptr<Source>> sourceFilter_{nullptr};
  rx::BehaviorSubject<bool> learningTargetFilter_{false};
  rx::BehaviorSubject<std::shared_ptr<Target>> targetFilter_{nullptr};
  rx::Subject<bool> destroyed;
  MainThreadRefresh mainThreadRefresh{[this] { refreshAllLocked(); }};
};

}  // namespace tessaron
