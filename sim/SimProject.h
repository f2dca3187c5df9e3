#pragma once
// One project (one tab): the master track, the normal tracks in order, tempo, play rate, dirty flag and undo.

#include "platform/reaper/ReaperTypes.h"
#include "sim/SimTrack.h"
#include "sim/UndoHistory.h"

#include <memory>
#include <string>
#include <vector>

namespace sim {

class SimProject {
 public:
  explicit SimProject(ReaProject* handle);

  ReaProject* handle() const { return handle_; }
  SimTrack& master() { return *master_; }
  const SimTrack& master() const { return *master_; }
  const std::vector<std::unique_ptr<SimTrack>>& tracks() const { return tracks_; }
  int trackCount() const { return static_cast<int>(tracks_.size()); }

  // The track (master included) with this handle, or null.
  SimTrack* find(MediaTrack* track);
  // 0-based index among the normal tracks; -1 for the master and for tracks of other projects.
  int indexOf(MediaTrack* track) const;
  // Master first, then the normal tracks in order.
  std::vector<SimTrack*> allTracks();

  // Inserts at idx (clamped to 0..count) and returns the track.
  SimTrack& insertTrack(int idx, std::unique_ptr<SimTrack> track);
  // Takes the track out of the project, dropping the sends that pointed to it.
  std::unique_ptr<SimTrack> removeTrack(MediaTrack* track);
  // Moves a normal track to another index (clamped).
  void moveTrack(MediaTrack* track, int newIndex);
  // Takes all normal tracks out, and puts a list back (undo rebuilds the list this way; sends stay untouched).
  std::vector<std::unique_ptr<SimTrack>> takeTracks() { return std::move(tracks_); }
  void putTracks(std::vector<std::unique_ptr<SimTrack>> tracks) { tracks_ = std::move(tracks); }
  // The modelled state that undo restores.
  ProjectSnapshot snapshot() const;

  double tempo = 120.0;
  double playRate = 1.0;
  bool dirty = false;
  std::string filePath;
  UndoHistory undo;

 private:
  ReaProject* handle_;
  std::unique_ptr<SimTrack> master_;
  std::vector<std::unique_ptr<SimTrack>> tracks_;
};

}  // namespace sim
