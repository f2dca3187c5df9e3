#pragma once

#include <functional>
#include <memory>

#include "platform/rx/rx.h"
#include "tessaron/model/Mapping.h"
#include "tessaron/ui/Dialog.h"
#include "tessaron/ui/MainThreadRefresh.h"

namespace tessaron {

class Tessaron;

// One line of the mapping list (dialog 106): the mapping's name, its source and target descriptions, its two enable
// flags, and the commands on one mapping (up, down, edit, duplicate, remove, learn source, learn target). The row
// follows the mapping and the learning state through subscriptions; a row without a mapping is hidden and ignores
// every command.
//
// Threads: REAPER's main thread. A change seen on another thread (a state load) refreshes the row in the next
// main-loop tick.
class MappingRow : public Dialog {
 public:
  using EditCallback = std::function<void(const std::shared_ptr<Mapping>&)>;

  MappingRow(Tessaron& plugin, HINSTANCE module, int top, EditCallback editCallback);
  ~MappingRow();

  // Creates the row inside the list window.
  void createWindow(HWND parent);
  // Shows the mapping (or hides the row for an empty handle) and follows it. Every call starts afresh.
  void setMapping(std::shared_ptr<Mapping> mapping);
  const std::shared_ptr<Mapping>& getMapping() const { return mapping; }

  INT_PTR processMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void onCommand(int id);
  void updateAll();
  void updateName();
  void watchSource();
  void watchTarget();
  void updateSourceLabel();
  void updateTargetLabel();
  void updateLearnSourceButton();
  void updateLearnTargetButton();
  void updateControlEnabledCheckBox();
  void updateFeedbackEnabledCheckBox();
  void subscribeToMapping();
  void unsubscribeAll();
  // The posted refresh: under the instance's mutex, so that a state commit does not change the settings and the
  // list while it reads them.
  void refreshAllLocked();
  // A refresher: at once on the main thread, else the whole row posted there.
  rx::Subscription refreshOnChange(const rx::Observable<bool>& changed, void (MappingRow::*refresh)());

  Tessaron& plugin;
  HINSTANCE moduleHandle;
  std::shared_ptr<Mapping> mapping;
  int top;
  rx::SubscriptionBag learnStateSubscriptions;
  rx::SubscriptionBag mappingSubscriptions;
  rx::SubscriptionBag sourceSubscriptions;
  rx::SubscriptionBag targetSubscriptions;
  EditCallback editCallback;
  MainThreadRefresh mainThreadRefresh{[this] { refreshAllLocked(); }};
};

}  // namespace tessaron
