#pragma once

#include <map>
#include <memory>
#include <vector>

#include "platform/rx/rx.h"
#include "tessaron/model/Mapping.h"
#include "tessaron/ui/Dialog.h"
#include "tessaron/ui/MainThreadRefresh.h"
#include "tessaron/ui/MappingDialog.h"
#include "tessaron/ui/MappingRow.h"

namespace tessaron {

class Tessaron;

// The mapping list under the header (dialog 108): five rows over the mappings that pass the header's source and
// target filters, with the window's own vertical scroll bar (scroll-bar messages debounced by 50 ms, the mouse wheel
// at once). It also keeps the mapping editors, one per mapping ever opened; they outlive the list window, and
// editors of mappings that leave the instance close at every change of the list.
//
// Threads: REAPER's main thread. A change of the list seen on another thread (a state load) refreshes the list and
// closes the editors of removed mappings in the next main-loop tick.
class MappingRowsDialog : public Dialog {
 public:
  static constexpr int rowCount = 5;

  MappingRowsDialog(Tessaron& plugin, HINSTANCE module, rx::BehaviorSubject<std::shared_ptr<Source>> sourceFilter,
                    rx::BehaviorSubject<std::shared_ptr<Target>> targetFilter);
  ~MappingRowsDialog();

  // Creates the list inside the plug-in window.
  void createWindow(HWND parent);
  // Opens the mapping's editor (the same editor object each time; an open window is replaced by a new one).
  void openMapping(const std::shared_ptr<Mapping>& mapping);
  // Clears both filters and scrolls the mapping to the first row (or as far as the list goes).
  void findMappingInList(const std::shared_ptr<Mapping>& mapping);

  INT_PTR processMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

  int getScrollPosition() const { return scrollPosition; }
  const std::vector<std::unique_ptr<MappingRow>>& getRows() const { return rows; }
  // The editor kept for the mapping; null when it was never opened (or was closed with its mapping's removal).
  MappingDialog* editorOf(const std::shared_ptr<Mapping>& mapping);
  // Closes every mapping editor without writing what a field still holds into its mapping: the instance is going
  // away, which is not the user closing an editor.
  void closeEditorsWithoutCommitting();

 private:
  void onInitDialog();
  void onDestroy();
  void createRows();
  int getRowHeight() const;
  bool passesFilters(const Mapping& mapping) const;
  std::vector<std::shared_ptr<Mapping>> filteredMappings() const;
  int countFilteredMappings() const;
  int getMaxScrollPosition() const;
  void refreshRows();
  void updateScrollBar();
  void adjustScrollPosition(int maximum, int page);
  void showScrollBarIfNeeded(int maximum, int page);
  void scrollTo(int position);
  int computeScrollPosition(int code) const;
  void closeEditorsOfRemovedMappings();
  void onMappingsChanged();
  // The posted refresh: under the instance's mutex, so that a state commit does not change the list while it
  // reads it.
  void refreshAllLocked();

  Tessaron& plugin;
  HINSTANCE moduleHandle;
  int scrollPosition = 0;
  std::vector<std::unique_ptr<MappingRow>> rows;
  // Node-based: an editor never moves while the window map points at it.
  std::map<std::shared_ptr<Mapping>, MappingDialog> editors;
  rx::SubscriptionBag subscriptions;
  rx::Subject<int> scrollRequests;
  rx::BehaviorSubject<std::shared_ptr<Source>> sourceFilter;
  rx::BehaviorSubject<std::shared_ptr<Target>> targetFilter;
  rx::Subject<bool> destroyed;
  // Main thread.
  std::shared_ptr<Source> currentSourceFilter;
  std::shared_ptr<Target> currentTargetFilter;
  rx::SubscriptionBag filterMirrors;
  MainThreadRefresh mainThreadRefresh{[this] { refreshAllLocked(); }};
  // For the object's whole life, so that editors of removed mappings close also while the window is closed.
  rx::Subscription mappingsChangedSubscription;
};

}  // namespace tessaron
