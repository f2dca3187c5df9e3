#pragma once

#include <string>

#include <boost/optional.hpp>

#include "platform/rx/ObservableFwd.h"
#include "kestrum/Chunk.h"
#include "kestrum/ChunkRegion.h"
#include "kestrum/Track.h"

namespace kestrum {

class Fx;

// One of a track's two FX chains: the normal chain or the input (record) chain. A value that caches nothing:
// every operation asks REAPER anew. Missing FX are reported as none, never as errors; track errors pass through.
// Chunk operations read the whole track chunk and write it back whole. Main thread only.
class FxChain {
 public:
  FxChain(Track track, bool isInputFx);

  Track track() const { return track_; }
  bool isInputFx() const { return isInputFx_; }
  bool isAvailable() const;
  // The chain's block in the track chunk: "<FXCHAIN" or "<FXCHAIN_REC".
  std::string chunkTagName() const;

  int fxCount() const;
  // A GUID-based FX with the index as hint; none outside 0 .. count - 1.
  boost::optional<Fx> fxByIndex(int index) const;
  // Index-based; no check and no REAPER call.
  Fx fxByIndexUnchecked(int index) const;
  // GUID-based; nothing is looked up until it is used.
  Fx fxByGuid(const std::string& guid) const;
  // GUID-based with an index hint that the FX corrects when it is wrong.
  Fx fxByGuidAndIndex(const std::string& guid, int index) const;
  boost::optional<Fx> firstFx() const;
  boost::optional<Fx> lastFx() const;
  // The chain's instrument; always none for the input chain.
  boost::optional<Fx> instrumentFx() const;
  // Adds a new instance of the named plug-in ("ReaSynth (Cockos)", "phaser") at the end; none when REAPER knows no
  // such plug-in.
  boost::optional<Fx> addFxByOriginalName(const std::string& name) const;
  // The first FX of that plug-in in the chain; adds nothing.
  boost::optional<Fx> firstFxByName(const std::string& name) const;
  // Cold: each subscription emits the chain's FX (GUID-based, with their indexes) in order, then completes; it stops
  // when the subscriber unsubscribes. Track errors arrive as the stream's error. It keeps a copy of this chain.
  rx::Observable<Fx> fxs() const;

  // The chain's block in a whole track chunk.
  boost::optional<ChunkRegion> findChunkTag(const Chunk& chunk) const;
  // The chain's block in a freshly read track chunk; none when the chain has no block (no FX).
  boost::optional<ChunkRegion> chunk() const;
  // Replaces the chain's whole block (tag line through ">"), or inserts the text after the track chunk's first
  // line when there is no block.
  void setChunk(const std::string& text) const;
  // Adds one FX block (from its "BYPASS " line through its "WAK 0" line) at the end of the chain, creating the
  // chain's block when needed; REAPER takes the GUID of its FXID line. Returns the chain's last FX then.
  boost::optional<Fx> addFxByChunk(const std::string& text) const;
  // Moves the FX's block to the new index (beyond the end: the last position). Nothing happens for an FX that is
  // unavailable, not of this chain or already at that index, or for a negative index.
  void moveFx(const Fx& fx, int newIndex) const;
  // Removes the FX's block; nothing happens for an FX that is unavailable or not of this chain.
  void removeFx(const Fx& fx) const;

  friend bool operator==(const FxChain& a, const FxChain& b) {
    return a.track_ == b.track_ && a.isInputFx_ == b.isInputFx_;
  }
  friend bool operator!=(const FxChain& a, const FxChain& b) { return !(a == b); }

 private:
  // REAPER's answer of an add-by-name call as an FX of this chain.
  boost::optional<Fx> fxOfAddByNameResult(int result) const;
  Chunk readTrackChunk() const;

  Track track_;
  bool isInputFx_;
};

}  // namespace kestrum

#include "kestrum/Fx.h"
