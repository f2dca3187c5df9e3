/*
 * Carries out project operations by passing the wrapped ReaProject pointer to REAPER's API and
 * wrapping what comes back as Track, Tempo, PlayRate or optional text. Many methods first call
 * complainIfNotAvailable, which asks REAPER whether the pointer still belongs to an open project
 * and throws if not; others go straight to REAPER. Null pointers from REAPER's lookups become
 * boost::none in the optional results. The two track streams share one enumeration helper, which
 * reads the tracks only on subscription.
 */
#include "kestrum/Project.h"

#include <stdexcept>

#include "platform/rx/rx.h"
#include "kestrum/HostUtilities.h"
#include "kestrum/Track.h"
#include "kestrum/UndoBlock.h"

namespace kestrum {

namespace {

boost::optional<std::string> optionalText(const char* text) {
  // Constructing a std::string from a null pointer is undefined, and REAPER returns null when
  // there is nothing to undo or redo.
  if (text == nullptr) {
    return boost::none;
  }
  return std::string(text);
}

// Cold enumeration over REAPER's (count, element) pair. It captures the project pointer by value, so the
// observable stays usable after the Project it came from is gone.
rx::Observable<Track> enumerateTracks(ReaProject* project, std::function<int()> count,
                                      std::function<MediaTrack*(int)> trackAt) {
  return rx::Observable<Track>::create([project, count, trackAt](rx::Subscriber<Track> subscriber) {
    // The count is read once per subscription, while isSubscribed is asked before each track, so
    // an observer that needs only the first one can unsubscribe and end the loop; it then gets no
    // completion either.
    const int n = count();
    for (int i = 0; i < n && subscriber.isSubscribed(); i++) {
      subscriber.onNext(Track(trackAt(i), project));
    }
    if (subscriber.isSubscribed()) {
      subscriber.onCompleted();
    }
  });
}

}  // namespace

Project::Project(ReaProject* reaProject) : reaProject_(reaProject) {}

ReaProject* Project::reaProject() const { return reaProject_; }

bool Project::isAvailable() const { return ValidatePtr2(nullptr, reaProject_, "ReaProject*"); }

void Project::complainIfNotAvailable() const {
  if (!isAvailable()) {
    throw std::logic_error("Project not available");
  }
}

int Project::index() const {
  complainIfNotAvailable();
  // Only a null from EnumProjects ends an unsuccessful search, since it marks the position after
  // the last tab.
  for (int i = 0;; i++) {
    ReaProject* project = EnumProjects(i, nullptr, 0);
    if (project == nullptr) {
      return -1;
    }
    if (project == reaProject_) {
      return i;
    }
  }
}

boost::optional<std::string> Project::filePath() const {
  // index() makes the availability check, so a closed project throws before any path is asked for.
  const int tabIndex = index();
  std::string path =
      formatToString(5000, [tabIndex](char* buffer, int size) { EnumProjects(tabIndex, buffer, size); });
  if (path.empty()) {
    return boost::none;
  }
  return path;
}

int Project::trackCount() const {
  complainIfNotAvailable();
  return CountTracks(reaProject_);
}

boost::optional<Track> Project::trackByIndex(int index) const {
  if (index < 0) {
    return boost::none;
  }
  complainIfNotAvailable();
  MediaTrack* mediaTrack = GetTrack(reaProject_, index);
  if (mediaTrack == nullptr) {
    return boost::none;
  }
  return Track(mediaTrack, reaProject_);
}

// Number 3 is looked up at index 2; a negative number becomes a negative index and gives none.
boost::optional<Track> Project::trackByNumber(int number) const {
  if (number == 0) {
    return masterTrack();
  }
  return trackByIndex(number - 1);
}

boost::optional<Track> Project::firstTrack() const { return trackByIndex(0); }

boost::optional<Track> Project::lastTrack() const {
  const int count = trackCount();
  if (count == 0) {
    return boost::none;
  }
  return trackByIndex(count - 1);
}

Track Project::trackByGuid(const std::string& guid) const {
  complainIfNotAvailable();
  return Track(*this, guid);
}

rx::Observable<Track> Project::tracks() const {
  // This check runs when the stream is requested, not when someone subscribes to it later.
  complainIfNotAvailable();
  ReaProject* project = reaProject_;
  return enumerateTracks(project, [project] { return CountTracks(project); },
                   [project](int i) { return GetTrack(project, i); });
}

Track Project::masterTrack() const {
  complainIfNotAvailable();
  return Track(GetMasterTrack(reaProject_), reaProject_);
}

int Project::selectedTrackCount(bool wantMaster) const { return CountSelectedTracks2(reaProject_, wantMaster); }

boost::optional<Track> Project::firstSelectedTrack(bool wantMaster) const {
  MediaTrack* mediaTrack = GetSelectedTrack2(reaProject_, 0, wantMaster);
  if (mediaTrack == nullptr) {
    return boost::none;
  }
  return Track(mediaTrack, reaProject_);
}

rx::Observable<Track> Project::selectedTracks(bool wantMaster) const {
  complainIfNotAvailable();
  ReaProject* project = reaProject_;
  return enumerateTracks(project, [project, wantMaster] { return CountSelectedTracks2(project, wantMaster); },
                   [project, wantMaster](int i) { return GetSelectedTrack2(project, i, wantMaster); });
}

void Project::unselectAllTracks() const { SetOnlyTrackSelected(nullptr); }

Track Project::insertTrackAt(int index) const {
  complainIfNotAvailable();
  // REAPER's insert call has no project argument; in any other project we would hand out a track that is
  // not the one REAPER inserted.
  if (EnumProjects(-1, nullptr, 0) != reaProject_) {
    throw std::logic_error("Track can only be inserted into the current project");
  }
  // InsertTrackAtIndex returns nothing, so the new track is fetched by the index it was inserted
  // at, after the control surfaces have been told of the changed track list. The false asks for a
  // track without the user's default settings.
  InsertTrackAtIndex(index, false);
  TrackList_UpdateAllExternalSurfaces();
  return Track(GetTrack(reaProject_, index), reaProject_);
}

// With four tracks, at indexes 0 to 3, the new one goes to index 4, behind the last.
Track Project::addTrack() const { return insertTrackAt(trackCount()); }

void Project::removeTrack(const Track& track) const { DeleteTrack(track.mediaTrack()); }

boost::optional<std::string> Project::labelOfUndoableAction() const {
  complainIfNotAvailable();
  return optionalText(Undo_CanUndo2(reaProject_));
}

boost::optional<std::string> Project::labelOfRedoableAction() const {
  complainIfNotAvailable();
  return optionalText(Undo_CanRedo2(reaProject_));
}

void Project::undo() const {
  complainIfNotAvailable();
  Undo_DoUndo2(reaProject_);
}

void Project::redo() const {
  complainIfNotAvailable();
  Undo_DoRedo2(reaProject_);
}

void Project::undoable(const std::string& label, const std::function<void()>& operation) const {
  if (GetCurrentProjectInLoadSave() != nullptr) {
    // REAPER records no undo points while it loads or saves a project.
    operation();
    return;
  }
  // The block lives to the end of this function, so the whole operation runs inside it, also when
  // it throws.
  UndoBlock block(label, reaProject_);
  operation();
}

void Project::markAsDirty() const { MarkProjectDirty(reaProject_); }

Tempo Project::tempo() const { return Tempo(Master_GetTempo()); }

void Project::setTempo(Tempo tempo, bool wantUndo) const {
  complainIfNotAvailable();
  SetCurrentBPM(reaProject_, tempo.bpm(), wantUndo);
}

PlayRate Project::playRate() const {
  complainIfNotAvailable();
  return PlayRate(Master_GetPlayRate(reaProject_));
}

void Project::setPlayRate(PlayRate playRate) const { CSurf_OnPlayRateChange(playRate.playbackSpeedFactor()); }

}  // namespace kestrum
