#pragma once
// The thread on which an older REAPER reports changes made off its main thread, driven by a synchronous handshake
// (the tests' ReportingThread): the main thread hands it one step and waits until the step is over, so an input
// always runs the same way, and the thread never runs while the main thread does.
//
// It can also be held inside its first entry of the control surface (SurfaceEntries' hook, after the entry is
// counted) while the main thread closes the last instance: the teardown's wait lets it go the first time it finds
// the thread inside, and the step then ends as the thread leaves.
//
// One per process, never ended: a fuzzer ends its process without unwinding. Every operation but the steps
// themselves: the main thread.

#include <condition_variable>
#include <functional>
#include <mutex>

#include "tests/support/threads/ReportingThread.h"

namespace tessaron::fuzz::replay {

class ReportingThread {
 public:
  using Step = std::function<void()>;

  static ReportingThread& instance();

  // Runs the step on the thread and returns when it is over.
  void run(Step step) { thread_.run(std::move(step)); }
  // Starts the step and returns once the thread is held inside its first surface entry; false when the step ended
  // without entering (the thread is then free again).
  bool startHeldInEntry(Step step);
  // Waits for the end of the held step, letting the thread go first if the teardown has not; whether the teardown
  // found the thread inside and let it go.
  bool finishHeldStep();

 private:
  ReportingThread();

  // SurfaceEntries' hooks: the first runs on the entering thread, the second on the main thread while it waits.
  static void insideEntry();
  static void threadStillInside();

  tessaron_test::ReportingThread thread_;
  // Holding: asked for the next entry, the held step over, the thread held, let go, and whether the teardown's wait
  // did so.
  std::mutex mutex_;
  std::condition_variable changed_;
  bool holdNextEntry_ = false;
  bool heldStepDone_ = false;
  bool held_ = false;
  bool letGo_ = false;
  bool letGoByTeardown_ = false;
};

}  // namespace tessaron::fuzz::replay
