#pragma once

#include <deque>
#include <functional>
#include <string>

#include "platform/rx/rx.h"
#include "kestrum/FxChain.h"
#include "kestrum/Track.h"
#include "kestrum/selftest/TestStep.h"

namespace kestrum {

// The wrapper's integration self-test: an ordered list of named steps that drive REAPER through the wrapper and
// check what it reports. Each step writes its heading and outcome to REAPER's console; the run stops at the first
// failing step. Nothing in the system starts it.
//
// Main thread only. The runner posts each next step to REAPER's main loop, so it must outlive the run (its
// destructor cancels a posted step). Needs the wrapper's singletons (Reaper and its control surface).
class TestRunner {
 public:
  using Body = std::function<void()>;
  using EventCheckingBody = std::function<void(rx::Observable<bool> testIsOver)>;
  using ResultStreamBody = std::function<rx::Observable<bool>()>;
  using TrackGetter = std::function<Track()>;
  using FxChainGetter = std::function<FxChain()>;

  TestRunner() = default;
  TestRunner(const TestRunner&) = delete;
  TestRunner& operator=(const TestRunner&) = delete;
  ~TestRunner();

  // Clears the console and runs the whole suite from the first step; later steps start in later main-loop ticks.
  void start();

  // Building the list. Nothing runs while steps are added.
  void buildSteps();
  void addStep(const std::string& name, Body body);
  void addEventCheckingStep(const std::string& name, EventCheckingBody body);
  // The stream's first value is handed to the main thread before it decides the step, whatever thread emits it.
  void addResultStreamStep(const std::string& name, ResultStreamBody body);
  void pushStep(const std::string& name, std::function<rx::Observable<bool>(rx::Observable<bool>)> operation);
  // The FX step list for the chain of the track the getters give when each step runs.
  void addFxSteps(TrackGetter getTrack, FxChainGetter getFxChain);

  void executeNextStep();
  void onStepResult(bool value);

  // Throws std::logic_error(message) when the condition is false, unless REAPER is older than the minimum version
  // (not empty), in which case the failure is only written to the console and the step goes on.
  static void assertTrue(bool condition, const std::string& message = "", const std::string& minimumVersion = "");
  // Whether the running REAPER's version is below the minimum (both as REAPER writes them, e.g. "5.95/x64").
  static bool reaperIsOlderThan(const std::string& minimumVersion);
  // Compared as text, character by character, as the wrapper compares REAPER versions: "5.94/x64" is older than
  // "5.95", "5.95/x64" is not. A two-digit major version ("10.0") would count as older.
  static bool versionIsOlderThan(const std::string& version, const std::string& minimumVersion);
  static void log(const std::string& text);

  // The tracks the steps work on, looked up anew on every call; a missing one fails the step.
  static Track getFirstTrack();
  static Track getSecondTrack();

  // Number of steps still queued (the front one is the running or failed step).
  std::size_t queuedStepCount() const { return steps_.size(); }

 private:
  // Step groups of the main list, in list order.
  void addProjectAndTrackSteps();
  void addTrackInputAndValueSteps();
  void addTrackArmSteps();
  void addTrackSendSteps();
  void addActionSteps();
  void addProjectFeatureSteps();

  void failStep(const std::string& text);

  std::deque<TestStep> steps_;
  rx::Subject<bool> testIsOver_;
  rx::Subscription resultSubscription_;
  rx::Subscription postedStep_;
};

}  // namespace kestrum
