// Sequences of saved states handed to the state store as a host hands them over, on its state thread or on REAPER's
// main thread, with main-loop ticks, saves on either thread and edits between them. The store works on settings and a
// mapping list of its own (FreshState); a second FreshState, loaded with the same texts when the store should apply
// them, is the model of what the store's state must be.
//
// An input is lines, each a step:
//   "R <text>"  the text in a chunk with the framework's header, handed over on a second thread
//   "H <text>"  the text alone, without the header, handed over on a second thread
//   "M <text>"  the text in a chunk with the header, handed over on the main thread (loaded at once)
//   "T"         a main-loop tick
//   "S"         a save on a second thread
//   "E"         an edit of a setting on the main thread, as the user makes it
// Other lines are ignored.
//
// Checks, after each step: a save on the main thread gives the last state received exactly when it was not applied
// (handed over and waiting, or unreadable), else the store's state; after a tick: no longer loading, the state of the
// last readable state received (the model's), and a save on a second thread that, once the saved text has caught up
// with the last load, is the same as one on the main thread byte for byte, and before that loads into the same state
// as one on the main thread (the catch-up rebuilds the loaded mappings' texts for a slice of time each tick, so how
// far it got depends on the machine's load); a save on a second thread before the tick gives the chunk handed over.
// The input ends with ticks until the catch-up has ended.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "fuzz/FreshState.h"
#include "fuzz/FuzzTarget.h"
#include "kestrum/FailureReporting.h"
#include "platform/iplug/ByteChunk.h"
#include "platform/iplug/IPlugVST.h"
#include "platform/iplug/RecursiveMutex.h"
#include "platform/rx/rx.h"
#include "tessaron/plugin/PluginState.h"
#include "tessaron/plugin/StateChunk.h"
#include "tessaron/plugin/StateStore.h"

namespace {

using tessaron::fuzz::check;
using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t maximumSteps = 24;

ByteChunk chunkOf(const Bytes& bytes) {
  ByteChunk chunk;
  chunk.putBytes(bytes.data(), static_cast<int>(bytes.size()));
  return chunk;
}

Bytes bytesOf(const ByteChunk& chunk) { return Bytes(chunk.data(), chunk.data() + chunk.size()); }

Bytes withHeader(std::string_view text) {
  ByteChunk chunk;
  IPlugVST::putStateChunkHeader(chunk);
  tessaron::writeStateTextToChunk(chunk, std::string(text));
  return bytesOf(chunk);
}

// The store of one input, over settings and a list of its own, and its model.
class Sequence {
 public:
  Sequence() : store_({state_.access(), mutex_, trackFound_.observable(), feedbackWalks_}) {
    trackFound_.onNext(true);
    store_.start(tick_.observable(), tracks_.observable());
  }

  void receive(const Bytes& bytes, bool onMainThread) {
    if (onMainThread) {
      const ByteChunk chunk = chunkOf(bytes);
      store_.receive(chunk, IPlugVST::stateChunkBodyPosition(chunk));
      kept_ = modelLoads(bytes) ? std::nullopt : std::optional<Bytes>(bytes);
      waiting_.reset();
      return;
    }
    std::thread([&] {
      const ByteChunk chunk = chunkOf(bytes);
      store_.receive(chunk, IPlugVST::stateChunkBodyPosition(chunk));
    }).join();
    kept_ = bytes;
    waiting_ = bytes;
  }

  void tick() {
    tick_.onNext(true);
    kestrum::showPendingConsoleText();
    if (waiting_ && modelLoads(*waiting_)) {
      kept_.reset();
    }
    waiting_.reset();
    check(!store_.isLoadingState(), "the store still loads after the tick that settled the states handed over");
    check(store_.stateAsText(false) == model_.savedText(), "the store is not in the last readable state received");
    checkSaveOnSecondThread();
  }

  // A tick, then ticks until the saved text has caught up with the last load, each rebuilding what its slice allows.
  // Only the first and the caught-up text are checked: checking each would cost a save of the whole state per tick,
  // and the ticks grow with the state's size.
  void tickUntilCaughtUp() {
    tick();
    if (!store_.savedTextIsCatchingUp()) {
      return;
    }
    while (store_.savedTextIsCatchingUp()) {
      tick_.onNext(true);
    }
    checkSaveOnSecondThread();
  }

  void saveOffTheMainThread() {
    const Bytes saved = saveOnSecondThread();
    if (waiting_) {
      check(saved == *waiting_, "a save before the tick does not give the state handed over");
    }
  }

  void edit() {
    if (store_.isLoadingState()) {
      return;
    }
    const bool through = !model_.access().letMatchedEventsThrough.get();
    model_.access().letMatchedEventsThrough.set(through);
    state_.access().letMatchedEventsThrough.set(through);
    // What the instance does for every edit: it supersedes a state that could not be read, also one handed over
    // (a readable one waiting would keep the store loading).
    store_.forgetUnreadState();
    kept_.reset();
    waiting_.reset();
  }

  void checkSave() {
    if (kept_) {
      check(saveOnMainThread() == *kept_, "a save does not give the state received last, exactly as received");
    } else {
      ByteChunk expected;
      tessaron::writeStateTextToChunk(expected, store_.stateAsText(false));
      check(saveOnMainThread() == bytesOf(expected), "a save does not give the store's state");
    }
  }

 private:
  // Whether the state in the chunk loads; the model then takes it.
  bool modelLoads(const Bytes& bytes) {
    const ByteChunk chunk = chunkOf(bytes);
    return model_.loadText(tessaron::stateTextInChunk(chunk, IPlugVST::stateChunkBodyPosition(chunk)));
  }

  // What a save on a second thread gives after a tick: exactly the main thread's save once the saved text has caught
  // up with the last load, the same state before.
  void checkSaveOnSecondThread() {
    const Bytes offTheMainThread = saveOnSecondThread();
    const Bytes onTheMainThread = saveOnMainThread();
    if (!store_.savedTextIsCatchingUp()) {
      check(offTheMainThread == onTheMainThread, "a save off the main thread differs from one on it");
    } else if (offTheMainThread != onTheMainThread) {
      check(loadTheSame(offTheMainThread, onTheMainThread),
            "a save off the main thread during the catch-up does not load into the state a save on it loads into");
    }
  }

  // Whether two saves of the store's state (the plug-in's part, without the framework's header) both load, each
  // into a fresh state, and the two states are the same.
  static bool loadTheSame(const Bytes& oneSave, const Bytes& otherSave) {
    const ByteChunk oneChunk = chunkOf(oneSave);
    const ByteChunk otherChunk = chunkOf(otherSave);
    tessaron::fuzz::FreshState one;
    tessaron::fuzz::FreshState other;
    return one.loadText(tessaron::stateTextInChunk(oneChunk, 0)) &&
           other.loadText(tessaron::stateTextInChunk(otherChunk, 0)) && one.savedText() == other.savedText();
  }

  Bytes saveOnMainThread() {
    ByteChunk chunk;
    store_.save(chunk);
    return bytesOf(chunk);
  }

  Bytes saveOnSecondThread() {
    Bytes saved;
    std::thread([&] { saved = saveOnMainThread(); }).join();
    return saved;
  }

  // Declared before the store, which holds their settings and list.
  tessaron::fuzz::FreshState state_;
  tessaron::fuzz::FreshState model_;
  RecursiveMutex mutex_;
  rx::ReplaySubject<bool> trackFound_;
  rx::Subject<bool> tick_;
  rx::Subject<kestrum::Track> tracks_;
  // The store walks the mappings of each load on it; the state's owner answers the feedback question itself, so it
  // is never asked.
  tessaron::FeedbackAllowedMemo feedbackWalks_{[] { return false; }};
  tessaron::StateStore store_;
  // The chunk a save must give instead of the state, and the one handed over on the second thread since the tick.
  std::optional<Bytes> kept_;
  std::optional<Bytes> waiting_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1 << 16) {
    return -1;
  }
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  Sequence sequence;
  std::size_t steps = 0;
  for (std::size_t start = 0; start < input.size() && steps < maximumSteps;) {
    const std::size_t end = std::min(input.find('\n', start), input.size());
    const std::string_view line = input.substr(start, end - start);
    start = end + 1;
    if (line.empty()) {
      continue;
    }
    const std::string_view text = line.size() > 2 ? line.substr(2) : std::string_view();
    ++steps;
    switch (line[0]) {
      case 'R':
        sequence.receive(withHeader(text), false);
        break;
      case 'H':
        sequence.receive(Bytes(text.begin(), text.end()), false);
        break;
      case 'M':
        sequence.receive(withHeader(text), true);
        break;
      case 'T':
        sequence.tick();
        break;
      case 'S':
        sequence.saveOffTheMainThread();
        break;
      case 'E':
        sequence.edit();
        break;
      default:
        --steps;
        continue;
    }
    sequence.checkSave();
  }
  sequence.tickUntilCaughtUp();
  return 0;
}
