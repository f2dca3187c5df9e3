#pragma once
// How a test waits for what another thread does: for the event itself (a flag set, a count reached), never for a
// number of yields or a fixed sleep, so that it passes on a machine busy with other work; and with a deadline that
// only a real fault reaches, so that a fault fails the test instead of hanging it.

#include <chrono>
#include <string>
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

// The rounds of a race between the test's thread and another one: they go on until at least `leastRounds` have run
// and the other thread was seen at work (by whatever the test counts) during at least `leastRoundsSeen` of them. A busy
// machine may leave either thread unscheduled for a long while, which only makes the race longer; only when the
// other thread has not been seen for `eventDeadline` do the rounds stop short (a fault: it no longer runs). Test
// thread only.
class RaceRounds {
 public:
  RaceRounds(int leastRounds, int leastRoundsSeen)
      : leastRounds_(leastRounds), leastRoundsSeen_(leastRoundsSeen), lastSeen_(std::chrono::steady_clock::now()) {}

  // Whether another round is to run.
  bool goOn() const {
    if (roundsSeen_ < leastRoundsSeen_) {
      return std::chrono::steady_clock::now() - lastSeen_ < eventDeadline;
    }
    return rounds_ < leastRounds_;
  }
  // Ends a round, in which the other thread was seen at work or not.
  void roundEnded(bool otherThreadSeen) {
    ++rounds_;
    if (otherThreadSeen) {
      ++roundsSeen_;
      lastSeen_ = std::chrono::steady_clock::now();
    }
  }
  // Whether the race ran as long as asked; otherwise the other thread stalled.
  bool ranItsCourse() const { return rounds_ >= leastRounds_ && roundsSeen_ >= leastRoundsSeen_; }
  int rounds() const { return rounds_; }
  std::string summary() const {
    return "the other thread was seen in " + std::to_string(roundsSeen_) + " of " + std::to_string(rounds_) +
           " rounds (" + std::to_string(leastRoundsSeen_) + " wanted), then not for " +
           std::to_string(eventDeadline.count()) + " s";
  }

 private:
  int leastRounds_;
  int leastRoundsSeen_;
  int rounds_ = 0;
  int roundsSeen_ = 0;
  std::chrono::steady_clock::time_point lastSeen_;
};

}  // namespace tessaron_test
