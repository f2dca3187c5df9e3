#pragma once

#include <functional>
#include <memory>

#include "platform/rx/Clock.h"
#include "platform/rx/Scheduler.h"
#include "platform/rx/detail/RunLoopQueue.h"

namespace rx {

// A run loop driven by hand: schedulers and workers post items to it from any thread, and its owner dispatches
// them on the one thread that drives it (REAPER's main thread in the tick, the audio thread once per block).
// Items are ordered by due time, then by posting order; an item whose handle or worker was unsubscribed is dropped
// without running. Destroying the run loop destroys pending items without running them; items posted afterwards
// through its schedulers are dropped.
class RunLoop {
 public:
  // `now` is the loop's clock (injectable for tests). Any thread.
  explicit RunLoop(std::function<TimePoint()> now = &Clock::now);
  ~RunLoop();
  RunLoop(const RunLoop&) = delete;
  RunLoop& operator=(const RunLoop&) = delete;

  // A scheduler posting to this loop. Any thread.
  Scheduler scheduler() const;
  // The loop's clock. Any thread.
  TimePoint now() const;

  // Any thread. Cancelled items still count until they are dispatched.
  bool empty() const;
  // The due time of the first item; only meaningful when !empty(). Any thread.
  TimePoint peekDue() const;

  // Takes the first item off, due or not, and runs it unless it was cancelled. Does nothing when empty.
  // Driving thread only.
  void dispatchOne();

  // Takes the first item off and runs it (unless cancelled) only when its due time has come. Returns true when an
  // item was taken off. It never waits: while another thread posts, the item waits for the next call; with nothing
  // due it allocates and frees nothing (the audio thread drives a loop this way). Driving thread only.
  bool dispatchOneIfDue();

  // One dispatch phase: reads the clock once (the start of the phase), then repeatedly: stops when more than
  // `budget` has passed since the start (tested before each item, so one long item can overrun it), when the loop
  // is empty, when the first item is due after the start, or when the first item was posted after the phase began
  // (so work posted by the phase's own items waits for the next phase even when the clock does not move);
  // otherwise dispatches that item. Driving thread only.
  void runDispatchPhase(Duration budget);

 private:
  std::shared_ptr<detail::RunLoopQueue> queue_;
};

}  // namespace rx
