#pragma once

#include <functional>
#include <memory>

#include "platform/rx/rx.h"
#include "tessaron/model/Mapping.h"
#include "tessaron/ui/Dialog.h"
#include "tessaron/ui/EditTexts.h"
#include "tessaron/ui/MainThreadRefresh.h"
#include "tessaron/ui/ModeSection.h"
#include "tessaron/ui/SourceSection.h"
#include "tessaron/ui/TargetSection.h"
#include "tessaron/ui/ValueFields.h"

namespace tessaron {

class Tessaron;

// The editor of one mapping (dialog 101): a top-level window owned by REAPER's main window, so it stays open when
// the plug-in window closes. The mapping list keeps one object per opened mapping and opens its window. There is no
// apply step: every change in a control is written into the mapping at once, and every change of the mapping,
// whoever makes it, reaches the controls through subscriptions made when the window opens and dropped when it
// closes. "OK", Escape and the close box only close the window (a pending edit commits as its field loses the
// focus on the way). This is the frame: the name, the two enable flags, "Find in mapping list" and the refreshers
// that follow the mapping, learning and REAPER; the source, mode and target sections fill their own groups.
//
// Threads: REAPER's main thread. A change seen on another thread (learning ended by a state load on the state
// thread) refreshes the whole editor in the next main-loop tick.
class MappingDialog : public Dialog {
 public:
  explicit MappingDialog(Tessaron& plugin);
  ~MappingDialog();
  // Its window maps to this very object: it never moves.
  MappingDialog(const MappingDialog&) = delete;
  MappingDialog& operator=(const MappingDialog&) = delete;

  // Opens the editor's window for the mapping, owned by `owner` (REAPER's main window).
  void open(std::shared_ptr<Mapping> mapping, HWND owner, HINSTANCE module);
  // Lets go of the mapping without writing anything into it: the list does this before it closes the editor of a
  // mapping that has left the instance, so that a field losing the focus on the way commits nothing.
  void forgetMapping() { mapping = nullptr; }
  const std::shared_ptr<Mapping>& getMapping() const { return mapping; }

  INT_PTR processMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

  // Refresh every control of a section and renew that section's subscriptions; nothing without a mapping.
  void updateSourceSection();
  void updateModeSection();
  void updateTargetSection();

  // For the sections.
  Tessaron& getPlugin() const { return plugin; }
  EditTexts& editTexts() { return edits; }
  ValueFields& valueFields() { return values; }
  // A refresher of a property or an event: on the main thread it runs at once while the window is open with a
  // mapping; seen on another thread it refreshes the whole editor in the next main-loop tick.
  rx::Subscription refreshOnChange(const rx::Observable<bool>& changed, std::function<void()> refresh);

 private:
  void onInitDialog();
  void onDestroy();
  INT_PTR onCommand(int id, int notification);
  INT_PTR onScroll(HWND slider);
  void fillStaticComboBoxes();
  void updateAll();
  void updateCaption();
  void updateName();
  void updateControlEnabledCheckBox();
  void updateFeedbackEnabledCheckBox();
  void subscribeToLearningAndReaperEvents();
  void subscribeToMapping();
  void refreshAllLocked();

  std::shared_ptr<Mapping> mapping;
  Tessaron& plugin;
  EditTexts edits;
  ValueFields values{*this};
  SourceSection source{*this};
  ModeSection mode{*this};
  TargetSection target{*this};
  rx::SubscriptionBag generalSubscriptions;
  rx::SubscriptionBag mappingSubscriptions;
  MainThreadRefresh mainThreadRefresh{[this] { refreshAllLocked(); }};
};

}  // namespace tessaron
