/*
 * Addresses one plug-in on a track by GUID or by position, and works on it through REAPER's
 * TrackFX functions or by editing the track's chunk. The TrackFX calls get their index from
 * queryIndex(), which checks the cached index against the GUID, searches the chain again if they
 * disagree, and throws if the FX is gone. Chunk access narrows the chain's chunk down to the FX
 * block, its tag and its state; the setters replace such a region and hand the whole chunk back to
 * the track.
 */
#include "kestrum/Fx.h"

#include <exception>
#include <regex>
#include <stdexcept>
#include <utility>

#include "platform/rx/rx.h"
#include "kestrum/HostUtilities.h"

namespace kestrum {

namespace {

void complainChunkNotFound() { throw std::logic_error("FX chunk not found"); }

// The first FXID line of an FX block text, from the "FXID" through the line's end. Blocks copied from a project
// file are indented; their FXID line must be found too, or the FX would take over another FX's GUID.
boost::optional<ChunkRegion> findFxIdLine(const Chunk& chunk) {
  const std::string& text = *chunk.content();
  std::size_t lineStart = 0;
  while (lineStart < text.size()) {
    const std::size_t keyStart = text.find_first_not_of(" \t", lineStart);
    std::size_t lineEnd = text.find('\n', lineStart);
    if (lineEnd == std::string::npos) {
      lineEnd = text.size();
    }
    if (keyStart != std::string::npos && keyStart < lineEnd && text.compare(keyStart, 5, "FXID ") == 0) {
      // Starts behind the indentation and ends before the line feed, so both survive when the line
      // is replaced.
      return ChunkRegion(chunk, static_cast<int>(keyStart), static_cast<int>(lineEnd - keyStart));
    }
    lineStart = lineEnd + 1;
  }
  return boost::none;
}

}  // namespace

Fx::Fx(Track track, int index, bool isInputFx)
    : track_(std::move(track)), index_(index), isInputFx_(isInputFx) {}

Fx::Fx(Track track, std::string guid, int index, bool isInputFx)
    : track_(std::move(track)), guid_(std::move(guid)), index_(index), isInputFx_(isInputFx) {}

// Index -1 means not looked up yet; the first use finds it by GUID.
Fx::Fx(Track track, std::string guid, bool isInputFx) : Fx(std::move(track), std::move(guid), -1, isInputFx) {}

// With the flag plus 2 the result is index 2 in the input chain; a plain 2 is index 2 in the
// normal chain.
Fx::QueryIndex Fx::indexFromQueryIndex(int queryIndex) {
  if (queryIndex >= inputChainFlag) {
    return QueryIndex{queryIndex - inputChainFlag, true};
  }
  return QueryIndex{queryIndex, false};
}

std::string Fx::fxIdLineOf(const std::string& guid) { return "FXID {" + guid + "}"; }

FxChain Fx::chain() const { return isInputFx_ ? track_.inputFxChain() : track_.normalFxChain(); }

// Unlike queryIndex(), does not throw when the FX is not found: the last known index comes back,
// or -1 if there never was one.
int Fx::index() const {
  if (!isLoadedAndAtCorrectIndex()) {
    loadByGuid();
  }
  return index_;
}

int Fx::queryIndex() const {
  loadIfNecessaryOrComplain();
  return queryIndexOf(index_, isInputFx_);
}

bool Fx::isLoadedAndAtCorrectIndex() const {
  if (index_ == -1 || !track_.isAvailable()) {
    return false;
  }
  // An index-based FX trusts its position.
  return guid_.empty() || guidAtIndex() == guid_;
}

// Searches the chain for the GUID and stores the index found; without a match the old index stays.
// The handlers write to locals that are read right after subscribe, so the walk has to finish
// within that call.
bool Fx::loadByGuid() const {
  if (guid_.empty() || !track_.isAvailable()) {
    return false;
  }
  bool found = false;
  std::exception_ptr failure;
  // take(1) unsubscribes from the walk at the first match, so no further GUID is read.
  chain()
      .fxs()
      .filter([this](const Fx& fx) { return fx.guid_ == guid_; })
      .take(1)
      .subscribe(
          [this, &found](const Fx& fx) {
            index_ = fx.index_;
            found = true;
          },
          [&failure](std::exception_ptr error) { failure = std::move(error); });
  if (failure) {
    std::rethrow_exception(failure);
  }
  return found;
}

bool Fx::isAvailable() const { return isLoadedAndAtCorrectIndex() || loadByGuid(); }

// Searches at once, even when the cached index still fits.
bool Fx::invalidateIndex() const { return loadByGuid(); }

void Fx::loadIfNecessaryOrComplain() const {
  if (!isAvailable()) {
    throw std::logic_error("FX not loadable");
  }
}

// No GUID at the index gives an empty string, which differs from any stored GUID, so an outdated
// index past the chain's end leads to a new search.
std::string Fx::readGuid(const Track& track, int index, bool isInputFx) {
  const GUID* guid = TrackFX_GetFXGUID(track.mediaTrack(), queryIndexOf(index, isInputFx));
  return guid == nullptr ? std::string() : formatGuidWithoutBraces(*guid);
}

std::string Fx::guidAtIndex() const { return readGuid(track_, index_, isInputFx_); }

std::string Fx::name() const {
  const int fx = queryIndex();
  return formatToString(256, [&](char* buffer, int size) { TrackFX_GetFXName(track_.mediaTrack(), fx, buffer, size); });
}

bool Fx::isEnabled() const {
  const int fx = queryIndex();
  return TrackFX_GetEnabled(track_.mediaTrack(), fx);
}

void Fx::enable() const {
  const int fx = queryIndex();
  TrackFX_SetEnabled(track_.mediaTrack(), fx, true);
}

void Fx::disable() const {
  const int fx = queryIndex();
  TrackFX_SetEnabled(track_.mediaTrack(), fx, false);
}

int Fx::parameterCount() const {
  const int fx = queryIndex();
  return TrackFX_GetNumParams(track_.mediaTrack(), fx);
}

FxParameter Fx::parameterByIndex(int index) const { return FxParameter(*this, index); }

// The FX is checked for now, but the parameters are counted at each subscription. A subscriber
// that leaves early gets no completion.
rx::Observable<FxParameter> Fx::parameters() const {
  loadIfNecessaryOrComplain();
  // A copy, so that the stream stays usable after this value is gone.
  const Fx self = *this;
  return rx::Observable<FxParameter>::create([self](rx::Subscriber<FxParameter> subscriber) {
    const int count = self.parameterCount();
    for (int i = 0; i < count && subscriber.isSubscribed(); i++) {
      subscriber.onNext(self.parameterByIndex(i));
    }
    if (subscriber.isSubscribed()) {
      subscriber.onCompleted();
    }
  });
}

int Fx::presetIndex() const {
  const int fx = queryIndex();
  return TrackFX_GetPresetIndex(track_.mediaTrack(), fx, nullptr);
}

int Fx::presetCount() const {
  const int fx = queryIndex();
  int count = 0;
  TrackFX_GetPresetIndex(track_.mediaTrack(), fx, &count);
  return count;
}

std::string Fx::presetName() const {
  const int fx = queryIndex();
  return formatToString(2000, [&](char* buffer, int size) { TrackFX_GetPreset(track_.mediaTrack(), fx, buffer, size); });
}

// Only the return value matters: REAPER answers false when the settings no longer match the
// preset, hence the negation.
bool Fx::presetIsDirty() const {
  const int fx = queryIndex();
  return !TrackFX_GetPreset(track_.mediaTrack(), fx, nullptr, 0);
}

void Fx::activatePreset(int presetIndex) const {
  const int fx = queryIndex();
  TrackFX_SetPresetByIndex(track_.mediaTrack(), fx, presetIndex);
}

void Fx::navigateForwardInPresets(int steps) const {
  const int fx = queryIndex();
  TrackFX_NavigatePresets(track_.mediaTrack(), fx, steps);
}

void Fx::navigateBackwardInPresets(int steps) const {
  const int fx = queryIndex();
  TrackFX_NavigatePresets(track_.mediaTrack(), fx, -steps);
}

HWND Fx::floatingWindow() const {
  const int fx = queryIndex();
  return TrackFX_GetFloatingWindow(track_.mediaTrack(), fx);
}

bool Fx::windowIsOpen() const {
  const int fx = queryIndex();
  return TrackFX_GetOpen(track_.mediaTrack(), fx);
}

bool Fx::windowHasFocus() const {
  const HWND window = floatingWindow();
  // Without a floating window there is no handle to compare, so an open FX window counts as
  // focused.
  if (window == nullptr) {
    return windowIsOpen();
  }
  return GetActiveWindow() == window;
}

void Fx::showInFloatingWindow() const {
  const int fx = queryIndex();
  // 3: show in a floating window.
  TrackFX_Show(track_.mediaTrack(), fx, 3);
}

// Finds the FX by its FXID line, which is why an FX known only by position has no chunk here. The
// start then moves back to the nearest "BYPASS " line before it, while the end stays at the end of
// the FXID line.
ChunkRegion Fx::chunkUpToFxIdLine() const {
  loadIfNecessaryOrComplain();
  if (guid_.empty()) {
    complainChunkNotFound();
  }
  const boost::optional<ChunkRegion> chainChunk = chain().chunk();
  if (!chainChunk) {
    complainChunkNotFound();
  }
  const boost::optional<ChunkRegion> fxIdLine = chainChunk->findLineStartingWith(this->fxIdLine());
  if (!fxIdLine) {
    complainChunkNotFound();
  }
  const ChunkRegion region = fxIdLine->moveStartBackToLineStartingWith("BYPASS ");
  if (!region.isValid()) {
    complainChunkNotFound();
  }
  return region;
}

ChunkRegion Fx::chunk() const {
  const ChunkRegion region = chunkUpToFxIdLine().moveEndForwardToLineStartingWith("WAK 0").moveEndForwardToLineEnd();
  if (!region.isValid()) {
    complainChunkNotFound();
  }
  return region;
}

ChunkRegion Fx::tagChunk() const {
  const boost::optional<ChunkRegion> tag = chunkUpToFxIdLine().findFirstTagAfter(0);
  if (!tag) {
    complainChunkNotFound();
  }
  return *tag;
}

// Drops the tag's opening line and then the last feed with the closing '>': "<JS x\nabc\n>" gives
// "abc". A tag with no lines in between gives an invalid region.
ChunkRegion Fx::stateChunk() const { return tagChunk().moveStartForwardToLineStart().moveEndBackToLineEnd(); }

std::string Fx::fileName() const { return extractFileName(tagChunk().firstLine()); }

// The VST pattern skips the quoted name and takes the text up to the first dot: <VST "VST: Amp"
// amp.dll 0 gives "amp". The JS pattern takes the text up to the next blank: <JS delay/echo ""
// gives "delay/echo". Tags of other kinds are tried against the JS pattern, fail and give an empty
// string.
std::string Fx::extractFileName(const ChunkRegion& tagLine) {
  static const std::regex vstPattern(R"(<VST ".*?" ([^.]*).*)");
  static const std::regex jsPattern(R"(<JS ([^ ]+).*)");
  const boost::optional<std::string> tagName = tagLine.tagName();
  const std::regex& pattern = tagName && *tagName == "VST" ? vstPattern : jsPattern;
  const boost::string_ref text = tagLine.content();
  std::match_results<boost::string_ref::const_iterator> match;
  if (!std::regex_match(text.begin(), text.end(), match, pattern)) {
    return std::string();
  }
  return match[1].str();
}

// The first FXID line in the new text gets this FX's own GUID, so the FX can still be found by it
// afterwards. Text without such a line goes in as it is.
void Fx::setChunk(const std::string& text) const {
  Chunk newChunk(text);
  const boost::optional<ChunkRegion> foreignFxIdLine = findFxIdLine(newChunk);
  if (foreignFxIdLine) {
    newChunk.replaceRegion(*foreignFxIdLine, fxIdLine());
  }
  replaceChunkRegion(chunk(), *newChunk.content());
}

void Fx::setTagChunk(const std::string& text) const { replaceChunkRegion(tagChunk(), text); }

void Fx::setStateChunk(const std::string& text) const { replaceChunkRegion(stateChunk(), text); }

// The region fits only the text it was cut from, so the setters fetch it anew right before this
// call.
void Fx::replaceChunkRegion(const ChunkRegion& region, const std::string& text) const {
  Chunk chunk = region.parentChunk();
  chunk.replaceRegion(region, text);
  track_.setChunk(chunk);
}

// With a GUID on one side only, positions decide: an FX known as index 2 equals one whose GUID now
// sits at 2. That comparison may search the chain.
bool operator==(const Fx& a, const Fx& b) {
  if (a.track_ != b.track_ || a.isInputFx_ != b.isInputFx_) {
    return false;
  }
  if (!a.guid_.empty() && !b.guid_.empty()) {
    return a.guid_ == b.guid_;
  }
  return a.index() == b.index();
}

}  // namespace kestrum
