#include "fuzz/replay/ReportingThread.h"

#include <chrono>
#include <utility>

#include "kestrum/SurfaceEntries.h"

namespace tessaron::fuzz::replay {

ReportingThread& ReportingThread::instance() {
  // Never destroyed: see the header.
  static ReportingThread* const thread = new ReportingThread();
  return *thread;
}

ReportingThread::ReportingThread() : thread_([this] { loop(); }) {
  kestrum::SurfaceEntries::setHooks(&insideEntry, &threadStillInside);
  // Only a fault keeps the thread inside past its release: a teardown that gives up would hide it.
  kestrum::SurfaceEntries::setWaitLimit(std::chrono::seconds(60));
}

void ReportingThread::loop() {
  for (;;) {
    Step step;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [this] { return !stepDone_ && step_; });
      step = std::move(step_);
      step_ = nullptr;
    }
    step();
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      stepDone_ = true;
      holdNextEntry_ = false;
    }
    changed_.notify_all();
  }
}

void ReportingThread::run(Step step) {
  std::unique_lock<std::mutex> lock(mutex_);
  step_ = std::move(step);
  stepDone_ = false;
  changed_.notify_all();
  changed_.wait(lock, [this] { return stepDone_; });
}

bool ReportingThread::startHeldInEntry(Step step) {
  std::unique_lock<std::mutex> lock(mutex_);
  holdNextEntry_ = true;
  held_ = false;
  letGo_ = false;
  letGoByTeardown_ = false;
  step_ = std::move(step);
  stepDone_ = false;
  changed_.notify_all();
  changed_.wait(lock, [this] { return held_ || stepDone_; });
  return held_;
}

bool ReportingThread::finishHeldStep() {
  std::unique_lock<std::mutex> lock(mutex_);
  letGo_ = true;
  changed_.notify_all();
  changed_.wait(lock, [this] { return stepDone_; });
  held_ = false;
  return letGoByTeardown_;
}

void ReportingThread::insideEntry() {
  ReportingThread& self = instance();
  std::unique_lock<std::mutex> lock(self.mutex_);
  if (!self.holdNextEntry_ || std::this_thread::get_id() != self.thread_.get_id()) {
    return;
  }
  self.holdNextEntry_ = false;
  self.held_ = true;
  self.changed_.notify_all();
  self.changed_.wait(lock, [&self] { return self.letGo_; });
}

void ReportingThread::threadStillInside() {
  ReportingThread& self = instance();
  const std::lock_guard<std::mutex> lock(self.mutex_);
  if (self.held_ && !self.letGo_) {
    self.letGo_ = true;
    self.letGoByTeardown_ = true;
    self.changed_.notify_all();
  }
}

}  // namespace tessaron::fuzz::replay
