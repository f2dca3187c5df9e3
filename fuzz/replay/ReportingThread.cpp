/*
 * Holds a step of the reporting thread inside a surface entry and lets it go again, using flags
 * under one mutex and one condition variable. startHeldInEntry() arms the hold and waits until the
 * thread is held or the step is over; after true, finishHeldStep() must follow to release and end
 * the step.
 */
#include "fuzz/replay/ReportingThread.h"

#include <chrono>
#include <thread>
#include <utility>

#include "kestrum/SurfaceEntries.h"

namespace tessaron::fuzz::replay {

ReportingThread& ReportingThread::instance() {
  // Never destroyed: see the header.
  static ReportingThread* const thread = new ReportingThread();
  return *thread;
}

ReportingThread::ReportingThread() {
  kestrum::SurfaceEntries::setHooks(&insideEntry, &threadStillInside);
  // Only a fault keeps the thread inside past its release: a teardown that gives up would hide it.
  kestrum::SurfaceEntries::setWaitLimit(std::chrono::seconds(60));
}

bool ReportingThread::startHeldInEntry(Step step) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    holdNextEntry_ = true;
    heldStepDone_ = false;
    held_ = false;
    letGo_ = false;
    letGoByTeardown_ = false;
  }
  thread_.start([this, step = std::move(step)] {
    step();
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      heldStepDone_ = true;
      // Disarmed even when the step made no entry; otherwise a later step would be held at its
      // first entry with nobody waiting for it.
      holdNextEntry_ = false;
    }
    changed_.notify_all();
  });
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return held_ || heldStepDone_; });
  if (!held_) {
    lock.unlock();
    thread_.finish();
  }
  return held_;
}

bool ReportingThread::finishHeldStep() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    letGo_ = true;
  }
  changed_.notify_all();
  thread_.finish();
  const std::lock_guard<std::mutex> lock(mutex_);
  held_ = false;
  return letGoByTeardown_;
}

void ReportingThread::insideEntry() {
  ReportingThread& self = instance();
  std::unique_lock<std::mutex> lock(self.mutex_);
  // Entries of other threads pass through, so the main thread cannot block itself here.
  if (!self.holdNextEntry_ || std::this_thread::get_id() != self.thread_.id()) {
    return;
  }
  // One hold per start: further entries of the same step run on.
  self.holdNextEntry_ = false;
  self.held_ = true;
  self.changed_.notify_all();
  self.changed_.wait(lock, [&self] { return self.letGo_; });
}

void ReportingThread::threadStillInside() {
  ReportingThread& self = instance();
  const std::lock_guard<std::mutex> lock(self.mutex_);
  // Acts once per hold, and not after finishHeldStep() has let go, so letGoByTeardown_ tells which
  // side released the thread.
  if (self.held_ && !self.letGo_) {
    self.letGo_ = true;
    self.letGoByTeardown_ = true;
    self.changed_.notify_all();
  }
}

}  // namespace tessaron::fuzz::replay
