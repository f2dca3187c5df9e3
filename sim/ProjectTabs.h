#pragma once
// REAPER's open project tabs in tab order, the current one, and what was closed or deleted: handles of closed
// projects and deleted tracks stay known as dead, so that misuse can be told apart from garbage. Closed projects
// and deleted tracks stay in memory until the simulated REAPER is reset: pointers into them stay readable.

#include "sim/SimProject.h"

#include <atomic>
#include <memory>
#include <set>
#include <vector>

namespace sim {

class ProjectTabs {
 public:
  // Main thread, like everything here.
  SimProject& current() { return *open_[current_]; }
  int currentIndex() const { return current_; }
  int count() const { return static_cast<int>(open_.size()); }
  SimProject* byIndex(int idx);
  int indexOf(ReaProject* project) const;
  SimProject* find(ReaProject* project);

  // Where a track lives; both null when the handle is no live track.
  struct Location {
    SimProject* project = nullptr;
    SimTrack* track = nullptr;
  };
  Location locate(MediaTrack* track);

  // The current project for the audio thread (a plug-in's time query during its block). Any thread: published
  // after every change of the tabs, and a closed project stays in memory.
  SimProject& currentForAudio() const { return *currentForAudio_.load(std::memory_order_acquire); }

  // Appends an empty project tab; it becomes current when `makeCurrent`.
  SimProject& addTab(bool makeCurrent);
  void switchTo(int idx);
  // Closes the tab; the current tab moves to a neighbour. The last tab is replaced by a new empty one.
  void close(int idx);
  // Closes the tab's project and opens a new empty one in the same tab ("File: New project").
  SimProject& replace(int idx);
  // Keeps a track taken out of its project alive (REAPER's pointers into it, e.g. its GUID, stay readable) and
  // marks its handle dead.
  void retire(std::unique_ptr<SimTrack> track);
  bool isDead(const void* handle) const { return dead_.count(handle) > 0; }
  // A track handle for a new track: fresh, or the last retired one in pointer-reuse mode.
  MediaTrack* newTrackHandle();
  void setPointerReuse(bool reuse) { reuseTrackHandles_ = reuse; }

 private:
  std::vector<std::unique_ptr<SimProject>> open_;
  int current_ = 0;
  std::atomic<SimProject*> currentForAudio_{nullptr};
  std::vector<std::unique_ptr<SimProject>> closed_;
  std::vector<std::unique_ptr<SimTrack>> retired_;
  std::set<const void*> dead_;
  bool reuseTrackHandles_ = false;

  void markClosed(SimProject& project);
  void publishCurrent() { currentForAudio_.store(open_[current_].get(), std::memory_order_release); }
};

}  // namespace sim
