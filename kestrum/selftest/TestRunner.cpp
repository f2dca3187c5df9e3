/*
 * Runs the self-test as a queue of steps, one at a time. Starting a run fills the queue and
 * executes the front step, whose operation returns a stream; the first value of that stream
 * decides the outcome. Success removes the step and posts the next one to the main loop, while an
 * exception, a stream error or a false value ends the run with the step still in front. Each step
 * gets its own test-is-over subject, which fires once the outcome is known and before it is
 * logged.
 */
#include "kestrum/selftest/TestRunner.h"

#include <stdexcept>

#include "kestrum/Reaper.h"

namespace kestrum {

// Both subscriptions lead to callbacks that capture this, so they must not outlive the runner.
TestRunner::~TestRunner() {
  postedStep_.unsubscribe();
  resultSubscription_.unsubscribe();
}

void TestRunner::start() {
  // Drops what an earlier run may still have pending; its callbacks would otherwise pop or execute
  // steps of the new queue.
  postedStep_.unsubscribe();
  resultSubscription_.unsubscribe();
  try {
    Reaper::instance().clearConsole();
    steps_.clear();
    log("# Testing Kestrum");
    buildSteps();
    executeNextStep();
  } catch (const std::exception&) {
    log("\n\nFailure while building test steps");
  }
}

void TestRunner::buildSteps() {
  addProjectAndTrackSteps();
  addTrackInputAndValueSteps();
  addTrackArmSteps();
  addTrackSendSteps();
  addActionSteps();
  // Getters are passed instead of tracks and chains because the test project does not exist yet
  // while the list is built.
  addFxSteps(&TestRunner::getFirstTrack, [] { return getFirstTrack().normalFxChain(); });
  addFxSteps(&TestRunner::getSecondTrack, [] { return getSecondTrack().inputFxChain(); });
  addProjectFeatureSteps();
}

void TestRunner::addStep(const std::string& name, Body body) {
  // A body reports failure only by throwing; returning normally counts as true.
  pushStep(name, [body = std::move(body)](const rx::Observable<bool>&) {
    body();
    return rx::just(true);
  });
}

void TestRunner::addEventCheckingStep(const std::string& name, EventCheckingBody body) {
  pushStep(name, [body = std::move(body)](const rx::Observable<bool>& testIsOver) {
    body(testIsOver);
    return rx::just(true);
  });
}

void TestRunner::addResultStreamStep(const std::string& name, ResultStreamBody body) {
  // The value may come from REAPER's audio thread; the console, the queue and the posting of the next step
  // belong to the main thread.
  pushStep(name, [body = std::move(body)](const rx::Observable<bool>&) {
    return body().observeOn(Reaper::instance().mainThreadScheduler());
  });
}

void TestRunner::pushStep(const std::string& name,
                          std::function<rx::Observable<bool>(rx::Observable<bool>)> operation) {
  steps_.push_back(TestStep{name, std::move(operation)});
}

void TestRunner::executeNextStep() {
  if (steps_.empty()) {
    log("\n\nAll tests successfully executed");
    return;
  }
  // Copied because onStepResult pops the queue's own element, which can happen while the step's
  // stream is still in use. The front is not removed here, so a failed step stays queued.
  const TestStep step = steps_.front();
  log("\n\n## ");
  log(step.name);
  testIsOver_ = rx::Subject<bool>();
  try {
    const rx::Observable<bool> result = step.operation(testIsOver_.observable());
    // Completion is ignored, so a stream has to deliver a value or an error; without either, the
    // run stays at this step.
    resultSubscription_ = result.take(1).subscribe(
        [this](bool value) { onStepResult(value); },
        [this](std::exception_ptr error) {
          try {
            std::rethrow_exception(error);
          } catch (const std::exception& e) {
            failStep(e.what());
          } catch (...) {
            failStep("");
          }
        },
        [] {});
  } catch (const std::exception& e) {
    failStep(e.what());
  } catch (...) {
    // Whatever a step throws, the run must report it rather than end REAPER's process.
    failStep("");
  }
}

// Neither pops the step nor posts another, and that is what stops the run.
void TestRunner::failStep(const std::string& text) {
  testIsOver_.onNext(true);
  log("\nFailed");
  if (!text.empty()) {
    log(":");
    log(text);
  }
}

void TestRunner::onStepResult(bool value) {
  testIsOver_.onNext(true);
  if (!value) {
    log("\nAsync result different than expected");
    return;
  }
  log("\nSuccessful");
  steps_.pop_front();
  // Posting instead of calling gives REAPER a main-loop turn between steps and keeps the call
  // stack from growing with the list.
  postedStep_ = Reaper::instance().executeLaterInMainThread([this] { executeNextStep(); });
}

void TestRunner::assertTrue(bool condition, const std::string& message, const std::string& minimumVersion) {
  if (condition) {
    return;
  }
  if (minimumVersion.empty() || !reaperIsOlderThan(minimumVersion)) {
    throw std::logic_error(message);
  }
  log("\nERROR because REAPER version < " + minimumVersion + " is used: " + message);
}

bool TestRunner::reaperIsOlderThan(const std::string& minimumVersion) {
  return versionIsOlderThan(Reaper::instance().version(), minimumVersion);
}

bool TestRunner::versionIsOlderThan(const std::string& version, const std::string& minimumVersion) {
  // "5.94/x64" against "5.95" is decided at the fourth character; "5.95/x64" has "5.95" as its
  // prefix and, being longer, sorts after it.
  return version < minimumVersion;
}

void TestRunner::log(const std::string& text) { Reaper::instance().showConsoleMessage(text); }

Track TestRunner::getFirstTrack() {
  const boost::optional<Track> track = Reaper::instance().currentProject().firstTrack();
  if (!track) {
    throw std::logic_error("First track missing");
  }
  return *track;
}

Track TestRunner::getSecondTrack() {
  // Indexes count from zero, so 1 is the second track.
  const boost::optional<Track> track = Reaper::instance().currentProject().trackByIndex(1);
  if (!track) {
    throw std::logic_error("Second track missing");
  }
  return *track;
}

}  // namespace kestrum
