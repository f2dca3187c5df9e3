#include "kestrum/SharedSetUp.h"

#include <cstdio>
#include <exception>
#include <string>
#include <utility>

#include "kestrum/FailureReporting.h"
#include "kestrum/ReaperCallbackScope.h"

namespace kestrum {

SharedSetUp::SharedSetUp(std::function<void()> setUp, std::function<void()> tearDown)
    : setUp_(std::move(setUp)), tearDown_(std::move(tearDown)) {}

SharedSetUp::Handle SharedSetUp::acquire() {
  if (Handle live = current_.lock()) {
    return live;
  }
  if (tearDownPending_) {
    // Still up: the waiting tear-down is called off.
    tearDownPending_ = false;
    return newHandle();
  }
  try {
    setUp_();
  } catch (...) {
    tearDown();
    throw;
  }
  return newHandle();
}

SharedSetUp::Handle SharedSetUp::newHandle() {
  // The handle owns nothing: its last copy undoes the set-up.
  Handle live(this, [](const SharedSetUp* setUp) { setUp->release(); });
  current_ = live;
  return live;
}

void SharedSetUp::release() const noexcept {
  if (!ReaperCallbackScope::isActive()) {
    tearDown();
    return;
  }
  tearDownPending_ = true;
  try {
    ReaperCallbackScope::runOutsideCallbacks([this] {
      if (tearDownPending_) {
        tearDownPending_ = false;
        tearDown();
      }
    });
  } catch (...) {
    // No room to wait, and now would destroy what the callback runs in: the set-up stays up (still pending) until
    // the next instance takes it over and lets it go.
  }
}

void SharedSetUp::tearDown() const noexcept {
  try {
    tearDown_();
  } catch (...) {
    const std::string text = describeFailure("Error in the process-wide tear-down", std::current_exception());
    std::fputs(text.c_str(), stderr);
    try {
      showOnConsole(text);
    } catch (...) {
    }
  }
}

}  // namespace kestrum
