#pragma once

#include <functional>
#include <memory>

namespace kestrum {

// A process-wide set-up that the instances of a plug-in share (REAPER registrations such as a control surface or an
// action): the first instance to acquire it runs the set-up, and the last handle to go undoes it. An instance keeps
// its handle as a member, so a construction that fails after acquiring it lets go of it while unwinding: nothing
// stays registered and the next instance sets up again. A set-up that fails midway is undone before the failure
// goes on. A failing tear-down is reported (REAPER's console, the standard error stream) and goes no further, since
// it runs in destructors.
//
// The last handle can go inside one of REAPER's callbacks into the wrapper (an instance closed by an action that
// the main-loop tick ran); the tear-down then waits until the main thread's outermost callback has returned
// (ReaperCallbackScope), because it destroys what the callback runs in. A report REAPER makes on another thread
// meanwhile does not hold it back: when the tear-down destroys the control surface, that destruction waits, bounded,
// only for threads that are recording a report (a few stores; SurfaceEntries). An acquire meanwhile takes the set-up
// over as it is, and the waiting tear-down does nothing. The object itself must outlive that wait: a static. Main
// thread.
class SharedSetUp {
 public:
  using Handle = std::shared_ptr<const SharedSetUp>;

  SharedSetUp(std::function<void()> setUp, std::function<void()> tearDown);
  SharedSetUp(const SharedSetUp&) = delete;
  SharedSetUp& operator=(const SharedSetUp&) = delete;

  // The live set-up, made now if there is none. Throws what the set-up throws (having undone it).
  Handle acquire();
  // Up while a handle lives, and while its tear-down waits for the end of a callback.
  bool isUp() const { return !current_.expired() || tearDownPending_; }

 private:
  Handle newHandle();
  // The last handle went: tears down now, or after REAPER's callback.
  void release() const noexcept;
  void tearDown() const noexcept;

  std::function<void()> setUp_;
  std::function<void()> tearDown_;
  std::weak_ptr<const SharedSetUp> current_;
  mutable bool tearDownPending_ = false;
};

}  // namespace kestrum
