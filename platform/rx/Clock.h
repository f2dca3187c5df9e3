#pragma once

#include <chrono>

namespace rx {

// The monotonic clock of run loops and workers; a run loop can be given another source of "now" (tests).
using Clock = std::chrono::steady_clock;
using TimePoint = Clock::time_point;
using Duration = Clock::duration;

}  // namespace rx
