#pragma once

#include <memory>
#include <string>

#include <boost/optional.hpp>

#include "platform/reaper/reaper.h"
#include "platform/rx/ObservableFwd.h"
#include "kestrum/Chunk.h"
#include "kestrum/ChunkRegion.h"
#include "kestrum/Pan.h"
#include "kestrum/Project.h"
#include "kestrum/RecordingInput.h"
#include "kestrum/Volume.h"

namespace kestrum {

class Fx;
class FxChain;
class TrackSend;

// One REAPER track (a normal track or the master track), made either from REAPER's pointer or from a GUID
// text and a project; the GUID form is resolved lazily on first use and then stays bound to that pointer.
// The pointers are a cache that read-only operations fill in too; copies are independent.
// Failures are std::logic_error with fixed texts ("Track not loadable", "Track not available", ...), thrown
// before REAPER is changed. Main thread only (REAPER's track API); nothing is synchronised.
class Track {
 public:
  // Callers pass non-null track pointers only; the project is replaced by the one REAPER reports.
  Track(MediaTrack* mediaTrack, ReaProject* reaProject);
  // GUID-based (GUID text without braces).
  Track(const Project& project, std::string guid);

  // Identity --------------------------------------------------------------------------------------------
  std::string guid() const;
  static std::string getMediaTrackGuid(MediaTrack* mediaTrack);
  MediaTrack* mediaTrack() const;
  Project project() const;
  // May be a null project when REAPER knows the track in no open project.
  Project projectUnchecked() const;
  // Zero-based among the normal tracks, -1 for the master track; throws for a track that is gone.
  int index() const;
  // False (without asking REAPER) for a track that is gone.
  bool isMasterTrack() const;

  // Availability and loading ----------------------------------------------------------------------------
  // False for a deleted track, an unknown GUID or a closed project; loads a GUID-based track as a side effect.
  bool isAvailable() const;
  bool isValid() const;
  bool loadByGuid() const;
  void loadIfNecessaryOrComplain() const;
  void complainIfNotAvailable() const;
  void loadAndCheckIfNecessaryOrComplain() const;
  void fillProjectIfNecessary() const;
  ReaProject* findContainingProject() const;

  // Properties and commands ------------------------------------------------------------------------------
  std::string name() const;
  void setName(const std::string& name) const;
  Volume volume() const;
  void setVolume(Volume volume) const;
  Pan pan() const;
  void setPan(Pan pan) const;
  bool isMuted() const;
  void mute() const;
  void unmute() const;
  bool isSolo() const;
  void solo() const;
  void unsolo() const;
  bool isSelected() const;
  void select() const;
  void unselect() const;
  void selectExclusively() const;

  // With supportAutoArm, a track in REAPER's auto-arm mode (record arm follows selection) is armed by
  // selecting it.
  bool isArmed(bool supportAutoArm) const;
  void arm(bool supportAutoArm) const;
  void disarm(bool supportAutoArm) const;
  bool hasAutoArmEnabled() const;
  void enableAutoArm() const;
  void disableAutoArm() const;

  int inputMonitoringMode() const;
  void setInputMonitoringMode(int mode) const;
  // Null for every input that is not MIDI.
  std::unique_ptr<RecordingInput> recordingInput() const;
  void setRecordingInput(const RecordingInput& input) const;

  int automationMode() const;
  // The global automation override when there is one, else the track's own mode.
  int effectiveAutomationMode() const;
  Track scrollMixer() const;

  // Sends (REAPER's category 0: sends to tracks) -----------------------------------------------------------
  int sendCount() const;
  // Cold: each subscription emits the track's sends in order, synchronously, then completes.
  rx::Observable<TrackSend> sends() const;
  // None when the index is out of range.
  boost::optional<TrackSend> sendByIndex(int index) const;
  // Resolved when used.
  TrackSend sendByTargetTrack(const Track& targetTrack) const;
  TrackSend indexBasedSend(int index) const;
  TrackSend addSendTo(const Track& targetTrack) const;

  // FX ------------------------------------------------------------------------------------------------------
  FxChain normalFxChain() const;
  // REAPER's record-input FX chain.
  FxChain inputFxChain() const;
  // By REAPER's FX number (0x1000000 + index for the input chain); none when no FX stands there.
  boost::optional<Fx> fxByQueryIndex(int queryIndex) const;

  // State chunk -----------------------------------------------------------------------------------------
  Chunk chunk(int maxChunkSize, bool undoIsOptional) const;
  void setChunk(const std::string& chunk) const;
  void setChunk(const Chunk& chunk) const;
  boost::optional<ChunkRegion> autoArmChunkLine() const;
  static boost::optional<ChunkRegion> findAutoArmLine(const Chunk& chunk);

  friend bool operator==(const Track& a, const Track& b);
  friend bool operator!=(const Track& a, const Track& b) { return !(a == b); }

 private:
  // REAPER's one-based track number (-1 for the master track) of the stored pointer, unchecked.
  int trackNumber() const;
  // A numeric track property, after loading and validating the track.
  double info(const char* key) const;

  mutable ReaProject* project_;
  mutable MediaTrack* mediaTrack_;
  std::string guid_;
};

}  // namespace kestrum

// Track hands out TrackSend values; users of Track get the complete type.
#include "kestrum/TrackSend.h"
#include "kestrum/FxChain.h"
