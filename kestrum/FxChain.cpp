#include "kestrum/FxChain.h"

#include <algorithm>
#include <utility>

#include "platform/rx/rx.h"

namespace kestrum {

namespace {

// The chunk of a track is read whole, through a buffer of this size first, like every chunk reader of the wrapper.
constexpr int chunkBufferSize = 1000000;

// The lines REAPER starts a new chain block with, after its tag line.
const char* const newChainHeader = "\nWNDRECT 0 144 1082 736\nSHOW 0\nLASTSEL 1\nDOCKED 0\n";

}  // namespace

FxChain::FxChain(Track track, bool isInputFx) : track_(std::move(track)), isInputFx_(isInputFx) {}

bool FxChain::isAvailable() const { return track_.isAvailable(); }

std::string FxChain::chunkTagName() const { return isInputFx_ ? "FXCHAIN_REC" : "FXCHAIN"; }

int FxChain::fxCount() const {
  MediaTrack* mediaTrack = track_.mediaTrack();
  return isInputFx_ ? TrackFX_GetRecCount(mediaTrack) : TrackFX_GetCount(mediaTrack);
}

boost::optional<Fx> FxChain::fxByIndex(int index) const {
  if (index < 0 || index >= fxCount()) {
    return boost::none;
  }
  return Fx(track_, Fx::readGuid(track_, index, isInputFx_), index, isInputFx_);
}

Fx FxChain::fxByIndexUnchecked(int index) const { return Fx(track_, index, isInputFx_); }

Fx FxChain::fxByGuid(const std::string& guid) const { return Fx(track_, guid, isInputFx_); }

Fx FxChain::fxByGuidAndIndex(const std::string& guid, int index) const { return Fx(track_, guid, index, isInputFx_); }

boost::optional<Fx> FxChain::firstFx() const { return fxByIndex(0); }

boost::optional<Fx> FxChain::lastFx() const {
  const int count = fxCount();
  if (count == 0) {
    return boost::none;
  }
  return fxByIndex(count - 1);
}

boost::optional<Fx> FxChain::instrumentFx() const {
  if (isInputFx_) {
    return boost::none;
  }
  return fxByIndex(TrackFX_GetInstrument(track_.mediaTrack()));
}

boost::optional<Fx> FxChain::addFxByOriginalName(const std::string& name) const {
  // -1: always add a new instance.
  return fxOfAddByNameResult(TrackFX_AddByName(track_.mediaTrack(), name.c_str(), isInputFx_, -1));
}

boost::optional<Fx> FxChain::firstFxByName(const std::string& name) const {
  // 0: only look for an existing instance.
  return fxOfAddByNameResult(TrackFX_AddByName(track_.mediaTrack(), name.c_str(), isInputFx_, 0));
}

boost::optional<Fx> FxChain::fxOfAddByNameResult(int result) const {
  if (result < 0) {
    return boost::none;
  }
  return Fx(track_, Fx::readGuid(track_, result, isInputFx_), result, isInputFx_);
}

rx::Observable<Fx> FxChain::fxs() const {
  // A copy, so that the stream stays usable after this value is gone.
  const FxChain self = *this;
  return rx::Observable<Fx>::create([self](rx::Subscriber<Fx> subscriber) {
    const int count = self.fxCount();
    for (int i = 0; i < count && subscriber.isSubscribed(); i++) {
      subscriber.onNext(Fx(self.track_, Fx::readGuid(self.track_, i, self.isInputFx_), i, self.isInputFx_));
    }
    if (subscriber.isSubscribed()) {
      subscriber.onCompleted();
    }
  });
}

boost::optional<ChunkRegion> FxChain::findChunkTag(const Chunk& chunk) const {
  return chunk.region().findFirstTagNamed(0, chunkTagName());
}

Chunk FxChain::readTrackChunk() const { return track_.chunk(chunkBufferSize, false); }

boost::optional<ChunkRegion> FxChain::chunk() const { return findChunkTag(readTrackChunk()); }

void FxChain::setChunk(const std::string& text) const {
  Chunk chunk = readTrackChunk();
  const boost::optional<ChunkRegion> block = findChunkTag(chunk);
  if (block) {
    chunk.replaceRegion(*block, text);
  } else {
    chunk.insertAfterRegionAsBlock(chunk.region().firstLine(), text);
  }
  track_.setChunk(chunk);
}

boost::optional<Fx> FxChain::addFxByChunk(const std::string& text) const {
  Chunk chunk = readTrackChunk();
  const boost::optional<ChunkRegion> block = findChunkTag(chunk);
  if (block) {
    // In front of the block's closing ">" line: after the chain's last FX.
    chunk.insertBeforeRegionAsBlock(block->lastLine(), text);
  } else {
    const std::string newBlock = "\n<" + chunkTagName() + newChainHeader + text + "\n>";
    chunk.insertAfterRegionAsBlock(chunk.region().firstLine(), newBlock);
  }
  track_.setChunk(chunk);
  return lastFx();
}

void FxChain::moveFx(const Fx& fx, int newIndex) const {
  // The FX's block is read from its own track and written to this chain's track: only an FX of this chain may move.
  if (fx.chain() != *this || newIndex < 0 || !fx.isAvailable()) {
    return;
  }
  const int currentIndex = fx.index();
  if (currentIndex == newIndex) {
    return;
  }
  const int targetIndex = std::min(fxCount() - 1, newIndex);
  const ChunkRegion source = fx.chunk();
  const std::string text = source.content().to_string();
  const boost::optional<Fx> destinationFx = fxByIndex(targetIndex);
  if (!destinationFx) {
    return;
  }
  const ChunkRegion destination = destinationFx->chunk();
  Chunk chunk = source.parentChunk();
  if (currentIndex < targetIndex) {
    // The insertion lies after the source, which therefore keeps its place for the deletion.
    chunk.insertAfterRegionAsBlock(destination, text);
    chunk.deleteRegion(source);
  } else {
    // The destination lies before the source and keeps its place.
    chunk.deleteRegion(source);
    chunk.insertBeforeRegionAsBlock(destination, text);
  }
  track_.setChunk(chunk);
}

void FxChain::removeFx(const Fx& fx) const {
  if (fx.chain() != *this || !fx.isAvailable()) {
    return;
  }
  const ChunkRegion region = fx.chunk();
  Chunk chunk = region.parentChunk();
  chunk.deleteRegion(region);
  track_.setChunk(chunk);
}

}  // namespace kestrum
