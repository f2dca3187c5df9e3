#include "kestrum/Track.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <stdexcept>
#include <utility>

#include "kestrum/ChunkBuffer.h"
#include "kestrum/HelperControlSurface.h"
#include "kestrum/Fx.h"
#include "kestrum/FxChain.h"
#include "kestrum/HostUtilities.h"
#include "kestrum/TrackSend.h"

namespace kestrum {

namespace {

// Chunks are read into a buffer of this size first; every caller starts with the same.
constexpr int chunkBufferSize = 1000000;

const char* const autoArmLine = "AUTO_RECARM 1";

// REAPER hands out integer track properties through a pointer to the value.
int intBehind(void* pointer) { return *static_cast<int*>(pointer); }

}  // namespace

Track::Track(MediaTrack* mediaTrack, ReaProject* reaProject)
    : project_(reaProject), mediaTrack_(mediaTrack), guid_(getMediaTrackGuid(mediaTrack)) {
  // REAPER knows better than the caller which project holds the track; null is filled in lazily.
  project_ = static_cast<ReaProject*>(GetSetMediaTrackInfo(mediaTrack, "P_PROJECT", nullptr));
}

Track::Track(const Project& project, std::string guid)
    : project_(project.reaProject()), mediaTrack_(nullptr), guid_(std::move(guid)) {}

std::string Track::guid() const { return guid_; }

std::string Track::getMediaTrackGuid(MediaTrack* mediaTrack) {
  // REAPER answers null for a track it does not know.
  const auto* guid = static_cast<const GUID*>(GetSetMediaTrackInfo(mediaTrack, "GUID", nullptr));
  if (!guid) {
    throw std::logic_error("Track not available");
  }
  return formatGuidWithoutBraces(*guid);
}

MediaTrack* Track::mediaTrack() const {
  loadIfNecessaryOrComplain();
  return mediaTrack_;
}

Project Track::project() const {
  loadIfNecessaryOrComplain();
  return projectUnchecked();
}

Project Track::projectUnchecked() const {
  fillProjectIfNecessary();
  return Project(project_);
}

int Track::index() const {
  loadAndCheckIfNecessaryOrComplain();
  const int number = trackNumber();
  return number == -1 ? -1 : number - 1;
}

bool Track::isMasterTrack() const {
  // Labels and saved settings ask this of tracks that may be gone; REAPER must not see their dead pointer.
  return isAvailable() && trackNumber() == -1;
}

int Track::trackNumber() const {
  // REAPER gives the number as the pointer value itself.
  void* number = GetSetMediaTrackInfo(mediaTrack_, "IP_TRACKNUMBER", nullptr);
  return static_cast<int>(reinterpret_cast<std::intptr_t>(number));
}

double Track::info(const char* key) const {
  loadAndCheckIfNecessaryOrComplain();
  return GetMediaTrackInfo_Value(mediaTrack_, key);
}

bool Track::isAvailable() const {
  if (mediaTrack_ != nullptr) {
    return isValid();
  }
  if (project_ == nullptr) {
    throw std::logic_error("For loading per GUID, a project must be given");
  }
  // A closed project simply has no such track any more.
  if (!Project(project_).isAvailable()) {
    return false;
  }
  return loadByGuid();
}

bool Track::isValid() const {
  if (mediaTrack_ == nullptr) {
    throw std::logic_error("Track can not be validated if mediaTrack not available");
  }
  fillProjectIfNecessary();
  if (project_ == nullptr || !Project(project_).isAvailable()) {
    return false;
  }
  return ValidatePtr2(project_, mediaTrack_, "MediaTrack*");
}

bool Track::loadByGuid() const {
  if (project_ == nullptr) {
    throw std::logic_error("For loading per GUID, a project must be given");
  }
  const Project project(project_);
  project.complainIfNotAvailable();
  const int count = project.trackCount();
  for (int i = 0; i < count; i++) {
    MediaTrack* candidate = GetTrack(project_, i);
    if (candidate != nullptr && getMediaTrackGuid(candidate) == guid_) {
      mediaTrack_ = candidate;
      return true;
    }
  }
  return false;
}

void Track::loadIfNecessaryOrComplain() const {
  if (mediaTrack_ == nullptr && !loadByGuid()) {
    throw std::logic_error("Track not loadable");
  }
}

void Track::complainIfNotAvailable() const {
  if (!isValid()) {
    throw std::logic_error("Track not available");
  }
}

void Track::loadAndCheckIfNecessaryOrComplain() const {
  loadIfNecessaryOrComplain();
  complainIfNotAvailable();
}

void Track::fillProjectIfNecessary() const {
  if (project_ == nullptr) {
    project_ = findContainingProject();
  }
}

ReaProject* Track::findContainingProject() const {
  if (mediaTrack_ == nullptr) {
    throw std::logic_error("Containing project cannot be found if mediaTrack not available");
  }
  ReaProject* current = EnumProjects(-1, nullptr, 0);
  if (ValidatePtr2(current, mediaTrack_, "MediaTrack*")) {
    return current;
  }
  for (int i = 0;; i++) {
    ReaProject* candidate = EnumProjects(i, nullptr, 0);
    if (candidate == nullptr) {
      return nullptr;
    }
    if (candidate != current && ValidatePtr2(candidate, mediaTrack_, "MediaTrack*")) {
      return candidate;
    }
  }
}

std::string Track::name() const {
  loadAndCheckIfNecessaryOrComplain();
  if (trackNumber() == -1) {
    return "<Master track>";
  }
  const char* name = static_cast<const char*>(GetSetMediaTrackInfo(mediaTrack_, "P_NAME", nullptr));
  return name == nullptr ? std::string() : std::string(name);
}

void Track::setName(const std::string& name) const {
  loadAndCheckIfNecessaryOrComplain();
  GetSetMediaTrackInfo(mediaTrack_, "P_NAME", const_cast<char*>(name.c_str()));
}

Volume Track::volume() const {
  loadAndCheckIfNecessaryOrComplain();
  double reaperValue = 0;
  GetTrackUIVolPan(mediaTrack_, &reaperValue, nullptr);
  return Volume::ofReaperValue(reaperValue);
}

void Track::setVolume(Volume volume) const {
  loadAndCheckIfNecessaryOrComplain();
  const double reaperValue = volume.reaperValue();
  CSurf_OnVolumeChangeEx(mediaTrack_, reaperValue, false, false);
  CSurf_SetSurfaceVolume(mediaTrack_, reaperValue, nullptr);
}

Pan Track::pan() const {
  loadAndCheckIfNecessaryOrComplain();
  double reaperValue = 0;
  GetTrackUIVolPan(mediaTrack_, nullptr, &reaperValue);
  return Pan::ofReaperValue(reaperValue);
}

void Track::setPan(Pan pan) const {
  loadAndCheckIfNecessaryOrComplain();
  const double reaperValue = pan.reaperValue();
  CSurf_OnPanChangeEx(mediaTrack_, reaperValue, false, false);
  CSurf_SetSurfacePan(mediaTrack_, reaperValue, nullptr);
}

bool Track::isMuted() const { return info("B_MUTE") == 1; }

void Track::mute() const {
  loadAndCheckIfNecessaryOrComplain();
  SetMediaTrackInfo_Value(mediaTrack_, "B_MUTE", 1);
  CSurf_SetSurfaceMute(mediaTrack_, true, nullptr);
}

void Track::unmute() const {
  loadAndCheckIfNecessaryOrComplain();
  SetMediaTrackInfo_Value(mediaTrack_, "B_MUTE", 0);
  CSurf_SetSurfaceMute(mediaTrack_, false, nullptr);
}

bool Track::isSolo() const { return info("I_SOLO") > 0; }

void Track::solo() const {
  loadAndCheckIfNecessaryOrComplain();
  SetMediaTrackInfo_Value(mediaTrack_, "I_SOLO", 1);
  CSurf_SetSurfaceSolo(mediaTrack_, true, nullptr);
}

void Track::unsolo() const {
  loadAndCheckIfNecessaryOrComplain();
  SetMediaTrackInfo_Value(mediaTrack_, "I_SOLO", 0);
  CSurf_SetSurfaceSolo(mediaTrack_, false, nullptr);
}

bool Track::isSelected() const { return info("I_SELECTED") == 1; }

void Track::select() const {
  loadAndCheckIfNecessaryOrComplain();
  SetTrackSelected(mediaTrack_, true);
}

void Track::unselect() const {
  loadAndCheckIfNecessaryOrComplain();
  SetTrackSelected(mediaTrack_, false);
}

void Track::selectExclusively() const {
  loadAndCheckIfNecessaryOrComplain();
  SetOnlyTrackSelected(mediaTrack_);
}

bool Track::isArmed(bool supportAutoArm) const {
  const bool armedInReaper = info("I_RECARM") == 1;
  if (!supportAutoArm) {
    return armedInReaper;
  }
  // In auto-arm mode the selection is the arm. Where the two agree the mode cannot change the answer, and finding
  // the mode out reads the whole track chunk, with the state of every plug-in on the track.
  const bool selected = isSelected();
  if (selected == armedInReaper) {
    return armedInReaper;
  }
  return hasAutoArmEnabled() ? selected : armedInReaper;
}

void Track::arm(bool supportAutoArm) const {
  if (supportAutoArm && hasAutoArmEnabled()) {
    select();
    return;
  }
  MediaTrack* track = mediaTrack();
  CSurf_OnRecArmChangeEx(track, 1, false);
  // REAPER sometimes ignores the first request; one more try is what it takes.
  if (GetMediaTrackInfo_Value(track, "I_RECARM") != 1) {
    CSurf_OnRecArmChangeEx(track, 1, false);
  }
}

void Track::disarm(bool supportAutoArm) const {
  if (supportAutoArm && hasAutoArmEnabled()) {
    unselect();
    return;
  }
  CSurf_OnRecArmChangeEx(mediaTrack(), 0, false);
}

bool Track::hasAutoArmEnabled() const {
  loadAndCheckIfNecessaryOrComplain();
  return autoArmChunkLine().is_initialized();
}

void Track::enableAutoArm() const {
  Chunk chunk = this->chunk(chunkBufferSize, false);
  if (findAutoArmLine(chunk)) {
    return;
  }
  // Auto-arm is still off, so this is REAPER's own arm state, which the new mode expresses as selection.
  const bool wasArmed = isArmed(false);
  chunk.insertAfterRegionAsBlock(chunk.region().firstLine(), autoArmLine);
  setChunk(chunk);
  if (wasArmed) {
    arm(true);
  } else {
    disarm(true);
  }
}

void Track::disableAutoArm() const {
  const boost::optional<ChunkRegion> line = autoArmChunkLine();
  if (!line) {
    return;
  }
  Chunk chunk = line->parentChunk();
  chunk.deleteRegion(*line);
  setChunk(chunk);
}

int Track::inputMonitoringMode() const {
  loadAndCheckIfNecessaryOrComplain();
  return intBehind(GetSetMediaTrackInfo(mediaTrack_, "I_RECMON", nullptr));
}

void Track::setInputMonitoringMode(int mode) const {
  loadAndCheckIfNecessaryOrComplain();
  CSurf_OnInputMonitorChangeEx(mediaTrack_, mode, false);
}

std::unique_ptr<RecordingInput> Track::recordingInput() const {
  loadAndCheckIfNecessaryOrComplain();
  return RecordingInput::ofRecInputIndex(intBehind(GetSetMediaTrackInfo(mediaTrack_, "I_RECINPUT", nullptr)));
}

void Track::setRecordingInput(const RecordingInput& input) const {
  loadAndCheckIfNecessaryOrComplain();
  SetMediaTrackInfo_Value(mediaTrack_, "I_RECINPUT", input.recInputIndex());
  // REAPER tells no control surface of a new recording input. The wrapper's own surface learns of it from the
  // input-monitoring notice, which re-reads the input; other surfaces are not told.
  int monitoringMode = static_cast<int>(GetMediaTrackInfo_Value(mediaTrack_, "I_RECMON"));
  HelperControlSurface::instance().onExtendedNotification(CSURF_EXT_SETINPUTMONITOR, mediaTrack_, &monitoringMode,
                                                          nullptr);
}

int Track::automationMode() const {
  loadAndCheckIfNecessaryOrComplain();
  return GetTrackAutomationMode(mediaTrack_);
}

int Track::effectiveAutomationMode() const {
  const int globalOverride = GetGlobalAutomationOverride();
  return globalOverride == -1 ? automationMode() : globalOverride;
}

Track Track::scrollMixer() const {
  loadAndCheckIfNecessaryOrComplain();
  return Track(SetMixerScroll(mediaTrack_), project_);
}

int Track::sendCount() const {
  loadAndCheckIfNecessaryOrComplain();
  return GetTrackNumSends(mediaTrack_, 0);
}

rx::Observable<TrackSend> Track::sends() const {
  loadAndCheckIfNecessaryOrComplain();
  // The observable keeps its own copy of the track, so it stays usable after this value is gone.
  const Track self = *this;
  return rx::Observable<TrackSend>::create([self](rx::Subscriber<TrackSend> subscriber) {
    const int count = self.sendCount();
    for (int i = 0; i < count && subscriber.isSubscribed(); i++) {
      subscriber.onNext(TrackSend(self, TrackSend::targetTrackAt(self, i), i));
    }
    if (subscriber.isSubscribed()) {
      subscriber.onCompleted();
    }
  });
}

boost::optional<TrackSend> Track::sendByIndex(int index) const {
  if (index < 0 || index >= sendCount()) {
    return boost::none;
  }
  return TrackSend(*this, TrackSend::targetTrackAt(*this, index), index);
}

TrackSend Track::sendByTargetTrack(const Track& targetTrack) const {
  return TrackSend(*this, targetTrack, boost::none);
}

TrackSend Track::indexBasedSend(int index) const { return TrackSend(*this, index); }

TrackSend Track::addSendTo(const Track& targetTrack) const {
  const int index = CreateTrackSend(mediaTrack(), targetTrack.mediaTrack());
  return TrackSend(*this, targetTrack, index);
}

FxChain Track::normalFxChain() const { return FxChain(*this, false); }

FxChain Track::inputFxChain() const { return FxChain(*this, true); }

boost::optional<Fx> Track::fxByQueryIndex(int queryIndex) const {
  const Fx::QueryIndex split = Fx::indexFromQueryIndex(queryIndex);
  return FxChain(*this, split.isInputFx).fxByIndex(split.index);
}

Chunk Track::chunk(int maxChunkSize, bool undoIsOptional) const {
  MediaTrack* track = mediaTrack();
  // REAPER refuses (false) a chunk longer than the buffer, and a track's chunk holds the state of every plug-in on
  // it: megabytes are no rarity. The buffer doubles until the chunk fits. A track REAPER no longer has, or a chunk
  // no int can size, gives the empty text: no chunk rather than a cut one, which written back would lose the rest.
  ChunkBuffer buffer;
  for (int size = std::max(maxChunkSize, 1);; size *= 2) {
    if (GetTrackStateChunk(track, buffer.room(size), size, undoIsOptional)) {
      return Chunk(std::make_shared<std::string>(buffer.text()));
    }
    if (size > std::numeric_limits<int>::max() / 2 || !isValid()) {
      return Chunk(std::make_shared<std::string>());
    }
  }
}

void Track::setChunk(const std::string& chunk) const { SetTrackStateChunk(mediaTrack(), chunk.c_str(), true); }

void Track::setChunk(const Chunk& chunk) const { setChunk(*chunk.content()); }

boost::optional<ChunkRegion> Track::autoArmChunkLine() const { return findAutoArmLine(chunk(chunkBufferSize, true)); }

boost::optional<ChunkRegion> Track::findAutoArmLine(const Chunk& chunk) {
  return chunk.region().findLineStartingWith(autoArmLine);
}

bool operator==(const Track& a, const Track& b) {
  if (a.mediaTrack_ != nullptr && b.mediaTrack_ != nullptr) {
    return a.mediaTrack_ == b.mediaTrack_;
  }
  return a.guid_ == b.guid_;
}

}  // namespace kestrum
