#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <boost/optional.hpp>

#include <picojson.h>

#include "kestrum/Track.h"
#include "platform/iplug/ByteChunk.h"
#include "platform/iplug/RecursiveMutex.h"
#include "platform/rx/rx.h"
#include "platform/win32/win32.h"
#include "tessaron/model/Mapping.h"
#include "tessaron/plugin/FeedbackAllowedMemo.h"
#include "tessaron/plugin/PluginState.h"
#include "tessaron/plugin/SavedStateText.h"

namespace tessaron {

// The state of one instance as the project and the clipboard keep it: saving and loading the host's state chunk,
// exporting to and importing from the clipboard, the isLoadingState flag, a saved state that could not be read, and
// the mappings a loaded state replaced.
//
// A load changes nothing until it commits (see commitState): a rejected state sends nothing and changes nothing.
// A state the host hands over on REAPER's main thread is loaded at once. One handed over on another thread is
// parsed and checked there (checkState) and settled on the main thread in the next main-loop tick: building
// mappings meets REAPER and the objects the main thread uses, which no other thread may touch; until then a save
// gives the chunk handed over. Of several states handed over before a tick the last one counts: the tick applies
// it, or, when it could not be read, keeps it as unread and ends the loading all the same.
//
// A save on the main thread writes the state at once. A save on another thread calls no REAPER function and reads
// nothing the main thread changes: it gives the text the main thread keeps current on each tick (SavedStateText).
// The mappings a state replaced are unwired at commit and freed on the main thread, a few at a time on each
// main-loop tick, so that no tick spends more than about 5 ms on them.
//
// Threads: as each operation says. The framework mutex serialises the host's state calls with the clipboard and
// with the settling of handed-over states; the audio thread never takes it.
class StateStore {
 public:
  // What the store needs of its instance besides the state itself.
  struct Instance {
    StateAccess access;
    RecursiveMutex& mutex;
    // Emits true once the containing track is known, and replays it (the load ends there).
    rx::Observable<bool> containingTrackFound;
    // A load wires every mapping it brings: one walk over them.
    FeedbackAllowedMemo& feedbackAllowed;
  };
  // Time after which a main-loop tick starts no further freeing of replaced mappings. A tick should spend at most
  // 5 ms, but the one free that started in time may take much longer than the average (about 8 us a mapping): when
  // a freed block merges into a large free area, the C library merges its whole cache of small free blocks at once
  // (measured 2 to 3.5 ms with 1000 mappings retired). The rest of the 5 ms is kept for that free.
  static constexpr std::chrono::microseconds freeingSlice{1500};

  // The creating thread (REAPER's main thread); isLoadingState starts set.
  explicit StateStore(Instance instance);
  StateStore(const StateStore&) = delete;
  StateStore& operator=(const StateStore&) = delete;
  ~StateStore();

  // Construction steps inside REAPER: isLoadingState ends once the containing track is known (a freshly inserted
  // instance gets no state load); each main-loop tick settles the states handed over, frees replaced mappings and
  // brings the saved text up to date, which follows the settings, the list and the tracks renamed or removed (the
  // mappings report their own changes through mappingContentChanged). Main thread.
  void start(rx::Observable<bool> mainLoopTick, rx::Observable<kestrum::Track> tracksRenamedOrRemoved);

  // Whether a state is being loaded (or the instance is still starting): nothing flags the project then. Any thread.
  bool isLoadingState() const { return isLoadingState_.load(); }
  // A change of the settings or the mappings supersedes a saved state that could not be read. Main thread.
  void forgetUnreadState();
  // Whether the text a save on another thread gives still holds mapping texts as a load read them: the ticks rebuild
  // them a few at a time (see SavedStateText). Main thread.
  bool savedTextIsCatchingUp() const { return savedText_.isCatchingUp(); }
  // A mapping of the list changed what it saves. Main thread.
  void mappingContentChanged(const Mapping& mapping) { savedText_.mappingChanged(mapping); }

  // The state as JSON text, written now: compact for the project, pretty for the clipboard. Takes the mutex. Main
  // thread.
  std::string stateAsText(bool pretty);
  // The host's state-save call: a state not applied yet, or one that could not be read, exactly as handed over;
  // else the plug-in's part of the chunk, written now on the main thread and as the last main-loop tick left it on
  // another thread. Returns whether the chunk is non-empty. The host's state thread (any thread).
  bool save(ByteChunk& chunk);
  // The host's state-load call (the plug-in's part starts at startPos). A state that cannot be read is reported on
  // the console and kept for the next save. The host's state thread (any thread).
  void receive(const ByteChunk& chunk, int startPos);
  // Loads a whole state, all or nothing, under the mutex; a failure is reported on REAPER's console and changes
  // nothing. isLoadingState holds until the containing track is known. Returns whether it applied. Main thread.
  bool load(const picojson::value& state);

  // The editor's header buttons: the clipboard is opened for the owner window. A successful import marks the
  // project dirty. Main thread.
  void exportToClipboard(HWND owner);
  void importFromClipboard(HWND owner);

  // The replaced mappings not freed yet. Main thread.
  std::size_t retiredMappingCount() const { return retiredMappings_.size(); }
  // Frees replaced mappings, oldest first, until the budget is spent (at least one). Main thread.
  void freeRetiredMappings(std::chrono::steady_clock::duration budget);

 private:
  // A state handed over on another thread, read and checked, waiting for the main thread; its text is where it
  // stands in the chunk, and its mappings' elements where they stand in the text.
  struct HandedOver {
    std::vector<std::uint8_t> chunk;
    std::size_t textStart = 0;
    std::size_t textSize = 0;
    picojson::value state;
    std::vector<TextExtent> mappingElements;
  };

  // receive, on the main thread and on another thread. The mutex is held.
  void loadAtOnce(const ByteChunk& chunk, int startPos);
  void handOver(const ByteChunk& chunk, int startPos);
  // load's frame around loading the state into the instance (which reports its own failure and, once loaded, hands
  // the state to the saved text while the mutex keeps saves out). Main thread.
  bool loadWith(const std::function<bool()>& loadIntoInstance);
  // The next main-loop tick's part of handOver: applies the last state handed over, or ends the loading that an
  // earlier one started when the last could not be read. Main thread.
  void settleHandedOver();
  // Remembers a saved state that could not be read, whole, and says so on the console. The mutex is held.
  void keepUnread(std::vector<std::uint8_t> chunk);
  // Ends isLoadingState once the containing track is known, unless a state handed over waits by then. Main thread.
  void clearLoadingFlagWhenTrackFound();
  // Settles the states handed over, frees replaced mappings, brings the saved text up to date. Main thread.
  void onTick();
  // Tells the saved text of the changes the mappings do not report themselves. Main thread.
  void followSavedContent(const rx::Observable<kestrum::Track>& tracksRenamedOrRemoved);
  void retire(std::vector<std::shared_ptr<Mapping>> mappings);

  Instance instance_;
  std::atomic<bool> isLoadingState_{true};
  rx::Subscription loadingEnd_;
  // Guarded by the mutex.
  boost::optional<std::vector<std::uint8_t>> unreadState_;
  boost::optional<HandedOver> handedOver_;
  // Set with each state handed over, taken by the next tick.
  std::atomic<bool> handOverToSettle_{false};
  // Main thread.
  std::deque<std::shared_ptr<Mapping>> retiredMappings_;
  // Published for saves on other threads.
  SavedStateText savedText_{instance_.access};
  rx::SubscriptionBag subscriptions_;
};

}  // namespace tessaron
