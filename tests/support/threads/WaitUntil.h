#pragma once
// How a test waits for what another thread does: for the event itself (a flag set, a count reached), never for a
// number of yields or a fixed sleep, so that it passes on a machine busy with other work; and with a deadline that
// only a real fault reaches, so that a fault fails the test instead of hanging it.

#include <chrono>
#include <thread>

namespace tessaron_test {

// Far beyond what the busiest machine takes for any event a test waits for.
constexpr std::chrono::seconds eventDeadline{30};

// Checks `condition` until it holds, yielding in between, or until `limit` has passed; whether it holds. Any thread.
template <class Condition>
bool waitUntil(Condition condition, std::chrono::steady_clock::duration limit = eventDeadline) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) {
      return condition();
    }
    std::this_thread::yield();
  }
  return true;
}

}  // namespace tessaron_test
