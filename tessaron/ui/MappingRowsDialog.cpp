/*
 * Shows the mappings that pass the source and target filters through a fixed set of row dialogs.
 * The rows stay in place: scrolling changes scrollPosition, and refreshRows hands each row the
 * mapping now at its index. Filter and list changes refresh the rows as well and then adjust the
 * scroll bar to the new count. The object also owns the editors, keyed by mapping; they do not
 * depend on the list window and are removed when their mapping leaves the plug-in.
 */
#include "tessaron/ui/MappingRowsDialog.h"

#include <algorithm>
#include <chrono>

#include "kestrum/Reaper.h"
#include <mutex>

#include "platform/iplug/RecursiveMutex.h"
#include "tessaron/plugin/Tessaron.h"
#include "tessaron/ui/Resources.h"

namespace tessaron {

MappingRowsDialog::MappingRowsDialog(Tessaron& plugin, HINSTANCE module,
                                     rx::BehaviorSubject<std::shared_ptr<Source>> sourceFilter,
                                     rx::BehaviorSubject<std::shared_ptr<Target>> targetFilter)
    : plugin(plugin), moduleHandle(module), sourceFilter(std::move(sourceFilter)),
      targetFilter(std::move(targetFilter)) {
  // The filters as they are now, for counting and refreshing: reading a subject from inside the emission of the other
  // would take their locks in both orders.
  filterMirrors.add(this->sourceFilter.observable().subscribe(
      [this](const std::shared_ptr<Source>& filter) { currentSourceFilter = filter; }));
  filterMirrors.add(this->targetFilter.observable().subscribe(
      [this](const std::shared_ptr<Target>& filter) { currentTargetFilter = filter; }));
  // Bound to the object and not to the window: editors of removed mappings must close even while
  // the list window does not exist.
  mappingsChangedSubscription = plugin.mappingsChanged().subscribe([this, alive = aliveToken.acquire()](bool) {
    if (alive.isAlive()) {
      mainThreadRefresh.run(alive, [this] { onMappingsChanged(); });
    }
  });
}

MappingRowsDialog::~MappingRowsDialog() {
  // Notifications are cut off first, so that closing the windows cannot set off a refresh in a
  // half-destroyed object.
  mappingsChangedSubscription.unsubscribe();
  filterMirrors.unsubscribeAll();
  close();
  closeEditorsWithoutCommitting();
}

void MappingRowsDialog::closeEditorsWithoutCommitting() {
  for (auto& entry : editors) {
    // Left to its own destructor, an editor would close with its mapping still set, and a field
    // losing the focus would commit its text.
    entry.second.forgetMapping();
    entry.second.close();
  }
}

void MappingRowsDialog::createWindow(HWND parent) { createDialog(moduleHandle, IDD_MAPPING_LIST, parent); }

INT_PTR MappingRowsDialog::processMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Dialog::processMessage(window, message, wParam, lParam);
  switch (message) {
    case WM_INITDIALOG:
      onInitDialog();
      // A child dialog made after the header, like its rows: the focus stays on the header's first control.
      return 0;
    case WM_DESTROY:
      onDestroy();
      return 0;
    case WM_VSCROLL: {
      const int position = computeScrollPosition(LOWORD(wParam));
      if (position == -1) {
        return 0;
      }
      // Dragging the thumb sends a stream of positions. They go through the debounce set up in
      // onInitDialog, so the rows are refilled only once no new position has come for 50 ms.
      scrollRequests.onNext(position);
      return 1;
    }
    case WM_MOUSEWHEEL: {
      // The high word is unsigned until cast: a step down of -120 arrives as 65416 and would
      // otherwise count as up.
      const short delta = static_cast<short>(HIWORD(wParam));
      // One row per message, whatever the size of the delta. Unlike WM_VSCROLL this scrolls at
      // once, without the debounce.
      scrollTo(computeScrollPosition(delta < 0 ? SB_LINEDOWN : SB_LINEUP));
      return 1;
    }
    default:
      return 0;
  }
}

// --- Window lifetime ---

void MappingRowsDialog::onInitDialog() {
  moveTo(hwnd, 0, dialogUnitsToPixelsY(78, hwnd));
  createRows();
  refreshRows();
  updateScrollBar();
  const AliveToken alive = aliveToken.acquire();
  subscriptions.add(scrollRequests.observable()
                        .debounce(std::chrono::milliseconds(50), kestrum::Reaper::instance().mainThreadScheduler())
                        .subscribe([this, alive](int position) {
                          if (alive.isAlive()) {
                            scrollTo(position);
                          }
                        }));
  // Any filter change starts the list at the top; both subjects give their value at once, so a new window does too.
  rx::merge(sourceFilter.observable().map([](const std::shared_ptr<Source>&) { return true; }),
            targetFilter.observable().map([](const std::shared_ptr<Target>&) { return true; }))
      .takeUntil(destroyed.observable())
      .subscribe([this, alive](bool) {
        if (!alive.isAlive()) {
          return;
        }
        // Set directly because scrollTo returns early when the position stays the same, while a
        // new filter needs the rows refilled even at the top.
        scrollPosition = 0;
        SetScrollPos(hwnd, SB_VERT, 0, TRUE);
        refreshRows();
        updateScrollBar();
      });
}

void MappingRowsDialog::onDestroy() {
  subscriptions.unsubscribeAll();
  // Ends the filter subscription made in onInitDialog, which is in no bag. It must end before the
  // rows are cleared.
  destroyed.onNext(true);
  for (const std::unique_ptr<MappingRow>& row : rows) {
    row->close();
  }
  rows.clear();
}

void MappingRowsDialog::createRows() {
  const int height = getRowHeight();
  for (int i = 0; i < rowCount; ++i) {
    rows.push_back(std::make_unique<MappingRow>(
        plugin, moduleHandle, i * height, [this](const std::shared_ptr<Mapping>& mapping) { openMapping(mapping); }));
    rows.back()->createWindow(hwnd);
  }
}

int MappingRowsDialog::getRowHeight() const { return dialogUnitsToPixelsY(48, hwnd); }

// --- The filtered list ---

bool MappingRowsDialog::passesFilters(const Mapping& mapping) const {
  // An empty filter lets every mapping through; when both are set, a mapping must match both.
  if (currentSourceFilter && !currentSourceFilter->equals(*mapping.source.get())) {
    return false;
  }
  return !currentTargetFilter || mapping.target.get()->equals(*currentTargetFilter);
}

std::vector<std::shared_ptr<Mapping>> MappingRowsDialog::filteredMappings() const {
  // Works on a copy, so the plug-in's list is untouched. std::remove_if keeps the order of what
  // remains, so rows follow the list's order.
  std::vector<std::shared_ptr<Mapping>> mappings = plugin.mappings();
  mappings.erase(std::remove_if(mappings.begin(), mappings.end(),
                                [this](const std::shared_ptr<Mapping>& mapping) { return !passesFilters(*mapping); }),
                 mappings.end());
  return mappings;
}

int MappingRowsDialog::countFilteredMappings() const {
  if (!currentSourceFilter && !currentTargetFilter) {
    return plugin.mappingCount();
  }
  return static_cast<int>(filteredMappings().size());
}

// With 4 rows, 12 passing mappings give 8, which puts the last four in the rows; 3 mappings give
// 0.
int MappingRowsDialog::getMaxScrollPosition() const { return std::max(0, countFilteredMappings() - rowCount); }

void MappingRowsDialog::refreshRows() {
  const std::vector<std::shared_ptr<Mapping>> mappings = filteredMappings();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // With 4 rows, scrollPosition 3 and 5 mappings, the rows ask for indices 3 to 6: the first two
    // get a mapping, the other two an empty handle, which hides them.
    const std::size_t index = static_cast<std::size_t>(scrollPosition) + i;
    rows[i]->setMapping(index < mappings.size() ? mappings[index] : nullptr);
  }
}

// --- Scrolling ---

void MappingRowsDialog::updateScrollBar() {
  SCROLLINFO info{};
  info.cbSize = sizeof(SCROLLINFO);
  info.fMask = SIF_RANGE | SIF_PAGE;
  info.nMin = 0;
  // The range names the last index, not the count: 12 mappings give 11. An empty list gives 0, the
  // same as a single mapping.
  info.nMax = std::max(countFilteredMappings() - 1, 0);
  info.nPage = rowCount;
  SetScrollInfo(hwnd, SB_VERT, &info, TRUE);
  adjustScrollPosition(info.nMax, static_cast<int>(info.nPage));
  showScrollBarIfNeeded(info.nMax, static_cast<int>(info.nPage));
}

void MappingRowsDialog::adjustScrollPosition(int maximum, int page) {
  // A list scrolled to its end stays at the end when one more mapping comes in.
  const int last = std::max(maximum - page + 1, 0);
  // With 4 rows and a list growing from 11 to 12 mappings, `last` goes from 7 to 8, so position 7
  // moves on to 8. Position 0 is exempt: when a fifth mapping comes in, a list at its top stays
  // there. A position beyond `last`, after mappings were removed, is pulled back.
  if (scrollPosition > last || (scrollPosition == last - 1 && scrollPosition > 0)) {
    scrollTo(last);
  }
}

void MappingRowsDialog::showScrollBarIfNeeded(int maximum, int page) {
  // `maximum` is an index, so with 4 rows the bar is hidden at 4 mappings (3 against 4) and
  // appears at 5.
  ShowScrollBar(hwnd, SB_VERT, static_cast<unsigned>(maximum) >= static_cast<unsigned>(page) ? TRUE : FALSE);
}

void MappingRowsDialog::scrollTo(int position) {
  const int clamped = std::max(0, std::min(position, getMaxScrollPosition()));
  if (clamped == scrollPosition) {
    return;
  }
  SetScrollPos(hwnd, SB_VERT, clamped, TRUE);
  // Stored before refreshRows, which reads it to pick the mappings.
  scrollPosition = clamped;
  refreshRows();
}

int MappingRowsDialog::computeScrollPosition(int code) const {
  SCROLLINFO info{};
  info.cbSize = sizeof(SCROLLINFO);
  // SIF_ALL also fetches nTrackPos, the thumb's position during a drag, in full 32 bits; the
  // message itself carries only 16.
  info.fMask = SIF_ALL;
  GetScrollInfo(hwnd, SB_VERT, &info);
  const int page = static_cast<int>(info.nPage);
  // Negative when the list is shorter than a page: 2 mappings and 4 rows give 1 - 4 + 1 = -2.
  // scrollTo clamps such a result to 0.
  const int last = info.nMax - page + 1;
  switch (code) {
    case SB_LINEUP:
      return std::max(info.nPos - 1, info.nMin);
    case SB_LINEDOWN:
      return std::min(last, info.nPos + 1);
    case SB_PAGEUP:
      return std::max(info.nPos - page, info.nMin);
    case SB_PAGEDOWN:
      return std::min(last, info.nPos + page);
    case SB_THUMBTRACK:
      return info.nTrackPos;
    case SB_TOP:
      return info.nMin;
    case SB_BOTTOM:
      return last;
    default:
      return -1;
  }
}

// --- Mapping list changes and editors ---

void MappingRowsDialog::refreshAllLocked() {
  std::lock_guard<RecursiveMutex> lock(plugin.mutex());
  onMappingsChanged();
}


void MappingRowsDialog::onMappingsChanged() {
  closeEditorsOfRemovedMappings();
  if (isOpen()) {
    // The rows are refilled first; updateScrollBar may then move the position, in which case
    // scrollTo refills them again.
    refreshRows();
    updateScrollBar();
  }
}

void MappingRowsDialog::closeEditorsOfRemovedMappings() {
  for (auto entry = editors.begin(); entry != editors.end();) {
    if (plugin.containsMapping(entry->first)) {
      ++entry;
      continue;
    }
    // The mapping is gone: nothing typed into its editor is written into it any more.
    entry->second.forgetMapping();
    entry->second.close();
    // The erase destroys the editor and yields the next entry, so this branch must not advance the
    // iterator itself.
    entry = editors.erase(entry);
  }
}

void MappingRowsDialog::openMapping(const std::shared_ptr<Mapping>& mapping) {
  // An editor is built in place, and only when the mapping has none yet; MappingDialog cannot be
  // copied or moved.
  MappingDialog& editor = editors.try_emplace(mapping, plugin).first->second;
  if (editor.isOpen()) {
    // The old window must go before open sets the mapping, because its WM_DESTROY empties the
    // editor's handle.
    editor.close();
  }
  editor.open(mapping, kestrum::Reaper::instance().mainWindow(), moduleHandle);
}

MappingDialog* MappingRowsDialog::editorOf(const std::shared_ptr<Mapping>& mapping) {
  const auto entry = editors.find(mapping);
  // An editor stays in the map after its window closes, so a non-null result does not mean that
  // the window is open.
  return entry == editors.end() ? nullptr : &entry->second;
}

void MappingRowsDialog::findMappingInList(const std::shared_ptr<Mapping>& mapping) {
  for (int i = 0; i < plugin.mappingCount(); ++i) {
    if (plugin.mappings()[static_cast<std::size_t>(i)] == mapping) {
      // `i` counts in the whole list and equals a scroll position only without filters, so both
      // are cleared first. That also resets an open list to the top, hence scrolling comes last.
      // Near the end the clamp applies: with 12 mappings and 4 rows, index 10 scrolls to 8 and
      // appears in the third row.
      sourceFilter.onNext(nullptr);
      targetFilter.onNext(nullptr);
      scrollTo(i);
      return;
    }
  }
}

}  // namespace tessaron
