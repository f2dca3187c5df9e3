#pragma once

#include <string>

#include <boost/optional.hpp>

#include "platform/reaper/reaper.h"
#include "platform/rx/ObservableFwd.h"
#include "kestrum/Chunk.h"
#include "kestrum/ChunkRegion.h"
#include "kestrum/Track.h"

namespace kestrum {

class FxChain;
class FxParameter;

// One FX (plug-in instance) in one of a track's two chains: the normal chain or the input (record) chain.
// Three kinds, by construction:
// - index-based (no GUID): whatever FX stands at the index;
// - GUID-based with an index hint: follows its plug-in when FX are added, removed or moved;
// - GUID-based without index: resolved on first use.
// The index is a cache checked against the GUID before each use (one GUID read), searched by GUID when the check
// fails. Copies cache independently. Operations that load throw std::logic_error "FX not loadable" when the FX
// cannot be found; track errors pass through. Main thread only (REAPER's FX API); nothing is synchronised.
class Fx {
 public:
  // Index-based.
  Fx(Track track, int index, bool isInputFx);
  // GUID-based (GUID text without braces) with an index hint.
  Fx(Track track, std::string guid, int index, bool isInputFx);
  // GUID-based, resolved on first use.
  Fx(Track track, std::string guid, bool isInputFx);

  // REAPER's FX number: the index, plus 0x1000000 for the input chain.
  static constexpr int inputChainFlag = 0x1000000;
  struct QueryIndex {
    int index;
    bool isInputFx;
  };
  static QueryIndex indexFromQueryIndex(int queryIndex);
  // The line of the track chunk that carries an FX's GUID: "FXID {GUID}".
  static std::string fxIdLineOf(const std::string& guid);
  std::string fxIdLine() const { return fxIdLineOf(guid_); }

  // Identity (no REAPER call unless said) -------------------------------------------------------------------
  Track track() const { return track_; }
  std::string guid() const { return guid_; }
  bool isInputFx() const { return isInputFx_; }
  FxChain chain() const;
  // The cached index after a resolution attempt; -1 or an out-of-date position when the FX is not found.
  int index() const;
  // Loads.
  int queryIndex() const;

  // Resolution --------------------------------------------------------------------------------------------------
  bool isLoadedAndAtCorrectIndex() const;
  // Walks the chain and takes the first FX carrying this GUID; false (index unchanged) when there is none.
  bool loadByGuid() const;
  bool isAvailable() const;
  // Finds the FX again by GUID (callers that follow their FX after chain changes).
  bool invalidateIndex() const;
  void loadIfNecessaryOrComplain() const;
  // The GUID text of the FX at the index, empty when no FX stands there.
  static std::string readGuid(const Track& track, int index, bool isInputFx);
  std::string guidAtIndex() const;

  // REAPER operations (each loads first) -------------------------------------------------------------------------
  std::string name() const;
  bool isEnabled() const;
  void enable() const;
  void disable() const;
  int parameterCount() const;
  // No check that the parameter exists; loads nothing.
  FxParameter parameterByIndex(int index) const;
  // Loads on the call; cold: each subscription emits the FX's parameters in order, then completes. It keeps a copy
  // of this FX, so it may outlive this value.
  rx::Observable<FxParameter> parameters() const;
  int presetIndex() const;
  int presetCount() const;
  std::string presetName() const;
  // True when the parameters do not match the loaded preset (always for an FX without presets).
  bool presetIsDirty() const;
  void activatePreset(int presetIndex) const;
  void navigateForwardInPresets(int steps) const;
  void navigateBackwardInPresets(int steps) const;
  // Null when the FX has no floating window.
  HWND floatingWindow() const;
  bool windowIsOpen() const;
  // With a floating window: whether it is the thread's active window; without one: whether the FX is open.
  bool windowHasFocus() const;
  void showInFloatingWindow() const;

  // The FX's part of the track chunk, found by its FXID line in a freshly read chunk. An index-based FX has no
  // FXID line to look for: for it, as for a block that is missing, these throw std::logic_error
  // "FX chunk not found" and write nothing.
  // From its "BYPASS " line through its "WAK 0" line (without the line feed after it).
  ChunkRegion chunk() const;
  // The plug-in tag block, from its '<' through its closing '>'.
  ChunkRegion tagChunk() const;
  // The lines inside the tag block.
  ChunkRegion stateChunk() const;
  // The plug-in's file name without extension ("reasynth") or the JS file name ("phaser"); empty when the tag
  // line fits neither form.
  std::string fileName() const;
  static std::string extractFileName(const ChunkRegion& tagLine);
  // Replaces the FX's block; the FXID line of the text is replaced by this FX's own, so it keeps its GUID.
  void setChunk(const std::string& text) const;
  void setTagChunk(const std::string& text) const;
  void setStateChunk(const std::string& text) const;
  // Replaces the region in its chunk and writes the whole chunk to the FX's track; "Invalid region" (nothing
  // written) for a region that is not valid.
  void replaceChunkRegion(const ChunkRegion& region, const std::string& text) const;

  // Same track and chain, then the GUIDs when both have one, else the indexes (which may resolve).
  friend bool operator==(const Fx& a, const Fx& b);
  friend bool operator!=(const Fx& a, const Fx& b) { return !(a == b); }

 private:
  static int queryIndexOf(int index, bool isInputFx) { return index + (isInputFx ? inputChainFlag : 0); }
  // From the FX block's "BYPASS " line through its FXID line, in a freshly read chunk.
  ChunkRegion chunkUpToFxIdLine() const;

  Track track_;
  std::string guid_;
  mutable int index_;
  bool isInputFx_;
};

}  // namespace kestrum

// Fx hands out chains and parameters; users of Fx get the complete types.
#include "kestrum/FxChain.h"
#include "kestrum/FxParameter.h"
