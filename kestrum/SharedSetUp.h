#pragma once

#include <functional>
#include <memory>

namespace kestrum {

// A process-wide set-up that the instances of a plug-in share (REAPER registrations such as a control surface or an
// action): the first instance to acquire it runs the set-up, and the last handle to go undoes it. An instance keeps
// its handle as a member, so a construction that fails after acquiring it lets go of it while unwinding: nothing
// stays registered and the next instance sets up again. A set-up that fails midway is undone before the failure
// goes on. A failing tear-down is reported (REAPER's console, the standard error stream) and goes no further, since
// it runs in destructors. Main thread.
class SharedSetUp {
 public:
  using Handle = std::shared_ptr<const SharedSetUp>;

  SharedSetUp(std::function<void()> setUp, std::function<void()> tearDown);
  SharedSetUp(const SharedSetUp&) = delete;
  SharedSetUp& operator=(const SharedSetUp&) = delete;

  // The live set-up, made now if there is none. Throws what the set-up throws (having undone it).
  Handle acquire();
  bool isUp() const { return !current_.expired(); }

 private:
  void tearDown() const noexcept;

  std::function<void()> setUp_;
  std::function<void()> tearDown_;
  std::weak_ptr<const SharedSetUp> current_;
};

}  // namespace kestrum
