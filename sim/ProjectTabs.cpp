/*
 * Holds the open projects by tab position and moves those that go away into lists that keep them
 * in memory, with their handles entered as dead. Every change of the tabs or the current index
 * ends in publishCurrent, so the audio thread's pointer follows; it may briefly use a closed
 * project, which is why none is freed here.
 */
#include "sim/ProjectTabs.h"

#include "sim/Handles.h"

namespace sim {

SimProject* ProjectTabs::byIndex(int idx) {
  return idx >= 0 && idx < count() ? open_[idx].get() : nullptr;
}

int ProjectTabs::indexOf(ReaProject* project) const {
  for (size_t i = 0; i < open_.size(); ++i) {
    if (open_[i]->handle() == project) return static_cast<int>(i);
  }
  return -1;
}

SimProject* ProjectTabs::find(ReaProject* project) {
  return byIndex(indexOf(project));
}

ProjectTabs::Location ProjectTabs::locate(MediaTrack* track) {
  if (!track) return {};
  for (auto& p : open_) {
    if (SimTrack* t = p->find(track)) return {p.get(), t};
  }
  return {};
}

SimProject& ProjectTabs::addTab(bool makeCurrent) {
  open_.push_back(std::make_unique<SimProject>(Handles::next<ReaProject>()));
  if (makeCurrent) current_ = count() - 1;
  publishCurrent();
  return *open_.back();
}

void ProjectTabs::switchTo(int idx) {
  if (!byIndex(idx)) return;
  current_ = idx;
  publishCurrent();
}

void ProjectTabs::markClosed(SimProject& project) {
  dead_.insert(project.handle());
  // allTracks includes the master, so its handle becomes dead too.
  for (SimTrack* t : project.allTracks()) dead_.insert(t->handle);
}

void ProjectTabs::close(int idx) {
  if (!byIndex(idx)) return;
  markClosed(*open_[idx]);
  closed_.push_back(std::move(open_[idx]));
  open_.erase(open_.begin() + idx);
  // current_ must name an existing tab before it is published, so the replacement is added first.
  if (open_.empty()) {
    addTab(true);
    return;
  }
  // With tabs 0 to 2 and tab 2 current, closing tab 0 gives 1, the same project at its new place.
  // Closing tab 2 itself also gives 1, its left neighbour. Closing a current tab 0 keeps 0, now
  // the right neighbour.
  if (current_ > idx || current_ >= count()) current_ = std::max(0, current_ - 1);
  publishCurrent();
}

SimProject& ProjectTabs::replace(int idx) {
  markClosed(*open_.at(idx));
  closed_.push_back(std::move(open_[idx]));
  open_[idx] = std::make_unique<SimProject>(Handles::next<ReaProject>());
  publishCurrent();
  return *open_[idx];
}

void ProjectTabs::retire(std::unique_ptr<SimTrack> track) {
  if (!track) return;
  dead_.insert(track->handle);
  retired_.push_back(std::move(track));
}

MediaTrack* ProjectTabs::newTrackHandle() {
  if (reuseTrackHandles_ && !retired_.empty() && dead_.count(retired_.back()->handle)) {
    MediaTrack* reused = retired_.back()->handle;
    // No longer dead, so the handle passes for live again and the check above will not give it out
    // twice.
    dead_.erase(reused);
    return reused;
  }
  return Handles::next<MediaTrack>();
}

}  // namespace sim
