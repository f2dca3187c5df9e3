/*
 * Owns the tracks of one project and keeps the list consistent as they are inserted, removed and
 * moved. The master lives apart from the list: find and allTracks include it, while indexOf does
 * not, so it can be neither removed nor moved. Tracks are held by pointer, so their addresses
 * survive changes to the list.
 */
#include "sim/SimProject.h"

#include "sim/Handles.h"

#include <algorithm>

namespace sim {

SimProject::SimProject(ReaProject* handle) : handle_(handle), master_(std::make_unique<SimTrack>()) {
  master_->handle = Handles::next<MediaTrack>();
  master_->isMaster = true;
  master_->name = "MASTER";
}

SimTrack* SimProject::find(MediaTrack* track) {
  if (!track) return nullptr;
  if (master_->handle == track) return master_.get();
  for (auto& t : tracks_) {
    if (t->handle == track) return t.get();
  }
  return nullptr;
}

int SimProject::indexOf(MediaTrack* track) const {
  for (size_t i = 0; i < tracks_.size(); ++i) {
    if (tracks_[i]->handle == track) return static_cast<int>(i);
  }
  return -1;
}

std::vector<SimTrack*> SimProject::allTracks() {
  std::vector<SimTrack*> all{master_.get()};
  for (auto& t : tracks_) all.push_back(t.get());
  return all;
}

SimTrack& SimProject::insertTrack(int idx, std::unique_ptr<SimTrack> track) {
  idx = std::max(0, std::min(idx, trackCount()));
  return **tracks_.insert(tracks_.begin() + idx, std::move(track));
}

std::unique_ptr<SimTrack> SimProject::removeTrack(MediaTrack* track) {
  int idx = indexOf(track);
  if (idx < 0) return nullptr;
  std::unique_ptr<SimTrack> removed = std::move(tracks_[idx]);
  // The emptied slot must go before allTracks runs below, or the loop would follow a null pointer.
  // The removed track keeps its own sends.
  tracks_.erase(tracks_.begin() + idx);
  for (SimTrack* t : allTracks()) {
    auto& sends = t->sends;
    sends.erase(std::remove_if(sends.begin(), sends.end(), [&](const SimSend& s) { return s.destination == track; }),
                sends.end());
  }
  return removed;
}

void SimProject::moveTrack(MediaTrack* track, int newIndex) {
  int idx = indexOf(track);
  if (idx < 0) return;
  std::unique_ptr<SimTrack> moving = std::move(tracks_[idx]);
  tracks_.erase(tracks_.begin() + idx);
  // The index counts in the list without the moving track: in A, B, C, moving A to 2 gives B, C,
  // A.
  newIndex = std::max(0, std::min(newIndex, trackCount()));
  tracks_.insert(tracks_.begin() + newIndex, std::move(moving));
}

ProjectSnapshot SimProject::snapshot() const {
  ProjectSnapshot state;
  // The tracks are copied by value, so later edits do not reach the snapshot.
  state.master = *master_;
  for (const auto& t : tracks_) state.tracks.push_back(*t);
  state.tempo = tempo;
  state.playRate = playRate;
  return state;
}

}  // namespace sim
