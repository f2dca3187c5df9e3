#include "kestrum/SharedSetUp.h"

#include <cstdio>
#include <exception>
#include <string>
#include <utility>

#include "kestrum/FailureReporting.h"

namespace kestrum {

SharedSetUp::SharedSetUp(std::function<void()> setUp, std::function<void()> tearDown)
    : setUp_(std::move(setUp)), tearDown_(std::move(tearDown)) {}

SharedSetUp::Handle SharedSetUp::acquire() {
  if (Handle live = current_.lock()) {
    return live;
  }
  try {
    setUp_();
  } catch (...) {
    tearDown();
    throw;
  }
  // The handle owns nothing: its last copy undoes the set-up.
  Handle live(this, [](const SharedSetUp* setUp) { setUp->tearDown(); });
  current_ = live;
  return live;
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
