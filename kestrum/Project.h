#pragma once

#include <functional>
#include <string>

#include <boost/optional.hpp>

#include "platform/reaper/reaper.h"
#include "platform/rx/ObservableFwd.h"
#include "kestrum/PlayRate.h"
#include "kestrum/Tempo.h"

namespace kestrum {

class Track;

// One REAPER project (one project tab). Holds REAPER's pointer and nothing else: copies are cheap and refer
// to the same project; equality compares the pointers without asking REAPER. Operations that first check
// the project is still open throw std::logic_error "Project not available" when it is not.
// Main thread only (REAPER's project API).
class Project {
 public:
  explicit Project(ReaProject* reaProject);

  ReaProject* reaProject() const;

  bool isAvailable() const;
  void complainIfNotAvailable() const;

  // Position among the open tabs, -1 when not open.
  int index() const;
  // None for a project that was never saved.
  boost::optional<std::string> filePath() const;

  // Normal tracks only; the master track is not counted.
  int trackCount() const;
  // None for a negative index (without any check) or when REAPER has no track there.
  boost::optional<Track> trackByIndex(int index) const;
  // 0 is the master track, n the track at index n - 1.
  boost::optional<Track> trackByNumber(int number) const;
  boost::optional<Track> firstTrack() const;
  boost::optional<Track> lastTrack() const;
  // A track resolved by its GUID text (without braces) when used; nothing is looked up here.
  Track trackByGuid(const std::string& guid) const;
  // Cold: each subscription emits the normal tracks in order, synchronously, then completes.
  rx::Observable<Track> tracks() const;
  Track masterTrack() const;

  int selectedTrackCount(bool wantMaster) const;
  boost::optional<Track> firstSelectedTrack(bool wantMaster) const;
  // Cold, like tracks(); with wantMaster REAPER includes the master track when it is selected.
  rx::Observable<Track> selectedTracks(bool wantMaster) const;
  // Acts on REAPER's current project (REAPER's call takes no project).
  void unselectAllTracks() const;

  // REAPER inserts only into its current project, so these throw std::logic_error
  // "Track can only be inserted into the current project" for any other project.
  Track insertTrackAt(int index) const;
  Track addTrack() const;
  void removeTrack(const Track& track) const;

  boost::optional<std::string> labelOfUndoableAction() const;
  boost::optional<std::string> labelOfRedoableAction() const;
  void undo() const;
  void redo() const;
  // Runs the operation as one undo point named by the label (or plainly while REAPER loads or saves).
  void undoable(const std::string& label, const std::function<void()>& operation) const;
  void markAsDirty() const;

  // REAPER's call takes no project: the tempo of the current project.
  Tempo tempo() const;
  void setTempo(Tempo tempo, bool wantUndo) const;
  PlayRate playRate() const;
  // REAPER's call takes no project: sets the play rate of the current project.
  void setPlayRate(PlayRate playRate) const;

  friend bool operator==(const Project& a, const Project& b) { return a.reaProject_ == b.reaProject_; }
  friend bool operator!=(const Project& a, const Project& b) { return !(a == b); }

 private:
  ReaProject* reaProject_;
};

}  // namespace kestrum

// Project hands out Track values; users of Project get the complete type.
#include "kestrum/Track.h"
