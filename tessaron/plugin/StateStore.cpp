#include "tessaron/plugin/StateStore.h"

#include <exception>
#include <mutex>
#include <string_view>
#include <utility>

#include "kestrum/FailureReporting.h"
#include "kestrum/MainThread.h"
#include "kestrum/Reaper.h"
#include "tessaron/plugin/ClipboardText.h"
#include "tessaron/plugin/StateChunk.h"

namespace tessaron {

StateStore::StateStore(Instance instance) : instance_(std::move(instance)) {
  instance_.access.retireMappings = [this](std::vector<std::shared_ptr<Mapping>> mappings) {
    retire(std::move(mappings));
  };
}

StateStore::~StateStore() {
  subscriptions_.unsubscribeAll();
  loadingEnd_.unsubscribe();
}

void StateStore::start(rx::Observable<bool> mainLoopTick, rx::Observable<kestrum::Track> tracksRenamedOrRemoved) {
  kestrum::expectMainThread("StateStore::start");
  clearLoadingFlagWhenTrackFound();
  followSavedContent(tracksRenamedOrRemoved);
  savedText_.update();
  subscriptions_.add(mainLoopTick.subscribe([this](bool) { onTick(); }));
}

void StateStore::followSavedContent(const rx::Observable<kestrum::Track>& tracksRenamedOrRemoved) {
  StateAccess& access = instance_.access;
  subscriptions_.add(access.mappingList.mappingsChanged().subscribe([this](bool) { savedText_.listChanged(); }));
  subscriptions_.add(rx::merge(access.letMatchedEventsThrough.changed(), access.letUnmatchedEventsThrough.changed(),
                               access.alwaysAutoDetectMode.changed(), access.sendFeedbackOnlyIfArmed.changed(),
                               access.controlDevice.changed(), access.feedbackDevice.changed())
                         .subscribe([this](bool) { savedText_.settingsChanged(); }));
  subscriptions_.add(
      tracksRenamedOrRemoved.subscribe([this](const kestrum::Track& track) { savedText_.trackChanged(track); }));
}

void StateStore::onTick() {
  if (handOverToSettle_.exchange(false)) {
    settleHandedOver();
  }
  if (!retiredMappings_.empty()) {
    freeRetiredMappings(freeingSlice);
  }
  savedText_.update();
}

void StateStore::forgetUnreadState() {
  std::lock_guard<RecursiveMutex> lock(instance_.mutex);
  unreadState_ = boost::none;
}

std::string StateStore::stateAsText(bool pretty) {
  kestrum::expectMainThread("StateStore::stateAsText");
  std::lock_guard<RecursiveMutex> lock(instance_.mutex);
  return tessaron::stateAsText(instance_.access, pretty);
}

bool StateStore::save(ByteChunk& chunk) {
  std::lock_guard<RecursiveMutex> lock(instance_.mutex);
  // In place of the framework's header too: such a chunk goes back exactly as the host handed it over.
  const std::vector<std::uint8_t>* kept = handedOver_ ? &handedOver_->chunk : unreadState_.get_ptr();
  if (kept) {
    chunk.clear();
    chunk.putBytes(kept->data(), static_cast<int>(kept->size()));
  } else if (kestrum::isMainThread()) {
    writeStateTextToChunk(chunk, stateAsText(false));
  } else {
    writeStateTextToChunk(chunk, *savedText_.text());
  }
  return chunk.size() > 0;
}

void StateStore::receive(const ByteChunk& chunk, int startPos) {
  std::lock_guard<RecursiveMutex> lock(instance_.mutex);
  // A later state supersedes one still waiting for the main thread.
  handedOver_ = boost::none;
  if (kestrum::isMainThread()) {
    loadAtOnce(chunk, startPos);
  } else {
    handOver(chunk, startPos);
  }
}

namespace {

std::vector<std::uint8_t> bytesOfChunk(const ByteChunk& chunk) {
  return std::vector<std::uint8_t>(chunk.data(), chunk.data() + chunk.size());
}

}  // namespace

void StateStore::loadAtOnce(const ByteChunk& chunk, int startPos) {
  // Read where the host's chunk holds it; only a state that does not load is copied, to be kept.
  bool loaded = false;
  try {
    loaded = loadWith([&] {
      const std::string_view text = stateTextInChunk(chunk, startPos);
      std::vector<TextExtent> mappingElements;
      std::vector<MappingReading> mappingReadings;
      if (!loadStateText(text, instance_.access, kestrum::showOnConsole, &mappingElements, &mappingReadings)) {
        return false;
      }
      savedText_.loaded(text, mappingElements, std::move(mappingReadings));
      return true;
    });
  } catch (...) {
    kestrum::showOnConsole("Data in the clipboard is not valid:\n" +
                           kestrum::failureDiagnostic(std::current_exception()));
  }
  if (!loaded) {
    keepUnread(bytesOfChunk(chunk));
  }
}

void StateStore::handOver(const ByteChunk& chunk, int startPos) {
  picojson::value state;
  std::string_view text;
  std::vector<TextExtent> mappingElements;
  try {
    text = stateTextInChunk(chunk, startPos);
    state = parseStateText(text, &mappingElements);
    checkState(state);
  } catch (...) {
    // The console message waits for the main thread (showOnConsole queues it).
    kestrum::showOnConsole("Data in the clipboard is not valid:\n" +
                           kestrum::failureDiagnostic(std::current_exception()));
    keepUnread(bytesOfChunk(chunk));
    // A readable state handed over before it started a load: the tick ends that load.
    handOverToSettle_.store(true);
    return;
  }
  isLoadingState_.store(true);
  const auto textStart = static_cast<std::size_t>(text.data() - reinterpret_cast<const char*>(chunk.data()));
  handedOver_ =
      HandedOver{bytesOfChunk(chunk), textStart, text.size(), std::move(state), std::move(mappingElements)};
  handOverToSettle_.store(true);
}

void StateStore::settleHandedOver() {
  kestrum::expectMainThread("StateStore::settleHandedOver");
  std::lock_guard<RecursiveMutex> lock(instance_.mutex);
  if (!handedOver_) {
    // The last state handed over could not be read and is kept as it is: the instance keeps its mappings.
    clearLoadingFlagWhenTrackFound();
    return;
  }
  HandedOver handedOver = std::move(*handedOver_);
  handedOver_ = boost::none;
  const bool loaded = loadWith([&] {
    std::vector<MappingReading> mappingReadings;
    if (!loadState(handedOver.state, instance_.access, kestrum::showOnConsole, &mappingReadings)) {
      return false;
    }
    savedText_.loaded(std::string_view(reinterpret_cast<const char*>(handedOver.chunk.data()) + handedOver.textStart,
                                       handedOver.textSize),
                      handedOver.mappingElements, std::move(mappingReadings));
    return true;
  });
  if (!loaded) {
    keepUnread(std::move(handedOver.chunk));
  }
}

void StateStore::keepUnread(std::vector<std::uint8_t> chunk) {
  // The project holds the only copy of this state: saving over it would lose the user's mappings.
  unreadState_ = std::move(chunk);
  kestrum::showOnConsole(
      "Tessaron keeps the saved state it could not read and saves it unchanged until its settings or mappings "
      "change.\n");
}

bool StateStore::load(const picojson::value& state) {
  return loadWith([&] {
    std::vector<MappingReading> mappingReadings;
    if (!loadState(state, instance_.access, kestrum::showOnConsole, &mappingReadings)) {
      return false;
    }
    savedText_.loaded(state, std::move(mappingReadings));
    return true;
  });
}

bool StateStore::loadWith(const std::function<bool()>& loadIntoInstance) {
  kestrum::expectMainThread("StateStore::load");
  std::lock_guard<RecursiveMutex> lock(instance_.mutex);
  isLoadingState_.store(true);
  const FeedbackAllowedMemo::Walk walk(instance_.feedbackAllowed);
  const bool loaded = loadIntoInstance();
  if (loaded) {
    unreadState_ = boost::none;
  }
  // Changes made while loading mark nothing dirty until the targets have seen the track (at once if known).
  clearLoadingFlagWhenTrackFound();
  return loaded;
}

void StateStore::clearLoadingFlagWhenTrackFound() {
  // Before the flag can clear: the containing track may be known already, and the replay then clears it at once.
  loadingEnd_.unsubscribe();
  loadingEnd_ = instance_.containingTrackFound.take(1).subscribe([this](bool) {
    // A state handed over meanwhile keeps the instance loading until a tick applies it.
    std::lock_guard<RecursiveMutex> lock(instance_.mutex);
    if (!handedOver_) {
      isLoadingState_.store(false);
    }
  });
}

void StateStore::exportToClipboard(HWND owner) {
  tessaron::exportToClipboard(owner, stateAsText(true), kestrum::showOnConsole);
}

void StateStore::importFromClipboard(HWND owner) {
  const bool imported = tessaron::importFromClipboard(
      owner, [this](const picojson::value& state) { return load(state); }, kestrum::showOnConsole);
  if (imported) {
    // Every change of the import happened while loading, which flags nothing; the project has changed all the same.
    kestrum::Reaper::instance().currentProject().markAsDirty();
  }
}

void StateStore::retire(std::vector<std::shared_ptr<Mapping>> mappings) {
  retiredMappings_.insert(retiredMappings_.end(), std::make_move_iterator(mappings.begin()),
                          std::make_move_iterator(mappings.end()));
}

void StateStore::freeRetiredMappings(std::chrono::steady_clock::duration budget) {
  kestrum::expectMainThread("StateStore::freeRetiredMappings");
  const auto deadline = std::chrono::steady_clock::now() + budget;
  do {
    // Out of the list first: freeing may reach code that asks the store how much is left.
    const std::shared_ptr<Mapping> mapping = std::move(retiredMappings_.front());
    retiredMappings_.pop_front();
  } while (!retiredMappings_.empty() && std::chrono::steady_clock::now() < deadline);
}

}  // namespace tessaron
