#include "tessaron/plugin/Learning.h"

#include <chrono>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "kestrum/FailureReporting.h"
#include "kestrum/MainThread.h"
#include "kestrum/Reaper.h"
#include "tessaron/model/ShortMessageKind.h"
#include "tessaron/model/SourceCharacterGuess.h"
#include "tessaron/model/SourceFactories.h"
#include "tessaron/plugin/LastTouchedParameter.h"
#include "tessaron/plugin/LearnSourceForLastTouchedTarget.h"
#include "tessaron/plugin/LearnableTargets.h"
#include "tessaron/targets/TargetFactories.h"
#include "zorvantic/rx_operators/FilterLikeFirst.h"
#include "zorvantic/rx_operators/WaitForSomeMoreItems.h"

namespace tessaron {

namespace {

// A 7-bit CC control is judged by what it sends within this time, or by this many messages if they come sooner.
constexpr int ccBatchMaxCount = 10;
constexpr std::chrono::milliseconds ccBatchWait{250};

// The learning part of the process-wide state: it lives from the first instance's start to the last one's end,
// except the last touched parameter, which outlives that (a new first instance can still use it). Main thread.
struct ProcessWideLearning {
  rx::SubscriptionBag subscriptions;
  std::vector<kestrum::RegisteredAction> registeredActions;
  LastTouchedParameter lastTouchedParameter;
};

ProcessWideLearning& processWideLearning() {
  static ProcessWideLearning learning;
  return learning;
}

bool isControlChange(const IMidiMsg& message) {
  return getShortMessageKind(message) == ShortMessageKind::ControlChange;
}

}  // namespace

Learning::Learning(Instance instance) : instance_(std::move(instance)) {}

// --- Process-wide part ---

void Learning::registerLearnAction() {
  kestrum::expectMainThread("Learning::registerLearnAction");
  ProcessWideLearning& learning = processWideLearning();
  kestrum::Reaper& reaper = kestrum::Reaper::instance();
  learning.subscriptions.add(
      reaper.parameterTouched().subscribe([](const std::shared_ptr<kestrum::Parameter>& parameter) {
        processWideLearning().lastTouchedParameter.touched(parameter);
      }));
  learning.registeredActions.push_back(
      reaper.registerAction("tessaronLearnSourceForLastTouchedTarget", "Tessaron: Learn source for last touched target",
                            [] { learnSourceForLastTouchedTarget(processWideLearning().lastTouchedParameter); }));
}

void Learning::unregisterLearnAction() {
  kestrum::expectMainThread("Learning::unregisterLearnAction");
  ProcessWideLearning& learning = processWideLearning();
  // Forgotten first: a failing removal must not leave them for the next set-up to find.
  const std::vector<kestrum::RegisteredAction> actions = std::move(learning.registeredActions);
  learning.registeredActions.clear();
  learning.subscriptions.unsubscribeAll();
  for (const kestrum::RegisteredAction& action : actions) {
    action.unregister();
  }
}

// --- Reactions ---

void Learning::start() {
  kestrum::expectMainThread("Learning::start");
  MappingList& mappings = instance_.mappings;
  reactions_.add(mappings.mappingBeingSourceLearned.changed().subscribe([this, &mappings](bool) {
    try {
      if (mappings.mappingBeingSourceLearned.get()) {
        subscribeToSourceLearning();
      } else {
        instance_.controlInput.subscribeToMidi();
      }
    } catch (...) {
      kestrum::reportFailure("Source learning", std::current_exception());
    }
  }));
  reactions_.add(mappings.mappingBeingTargetLearned.changed().subscribe([this, &mappings](bool) {
    targetLearning_.unsubscribe();
    if (!mappings.mappingBeingTargetLearned.get()) {
      return;
    }
    try {
      targetLearning_ = learnableTargets().subscribe(
          [this](const std::shared_ptr<Target>& target) {
            if (target) {
              applyLearnedTarget(*target);
            }
          },
          [](std::exception_ptr error) { kestrum::reportFailure("Target learning", error); });
    } catch (...) {
      kestrum::reportFailure("Target learning", std::current_exception());
    }
  }));
}

void Learning::stop() {
  reactions_.unsubscribeAll();
  targetLearning_.unsubscribe();
}

// --- Source learning ---

void Learning::toggleLearnSource(const std::shared_ptr<Mapping>& mapping) {
  kestrum::expectMainThread("Learning::toggleLearnSource");
  Property<std::shared_ptr<Mapping>>& learned = instance_.mappings.mappingBeingSourceLearned;
  learned.set(learned.get() == mapping ? nullptr : mapping);
}

void Learning::subscribeToSourceLearning() {
  ControlInput& controlInput = instance_.controlInput;
  controlInput.takeOverForSourceLearning();
  const AliveToken alive = instance_.alive.acquire();
  controlInput.holdSourceLearning(learnableSources().subscribe(
      [this, alive](const std::shared_ptr<Source>& source) {
        if (alive.isAlive()) {
          applyLearnedSource(*source);
        }
      },
      // A failed learning ends like any other: the control input goes back to normal.
      [this, alive](std::exception_ptr error) {
        kestrum::reportFailure("Source learning", error);
        if (alive.isAlive()) {
          instance_.mappings.mappingBeingSourceLearned.set(nullptr);
        }
      }));
}

rx::Observable<std::shared_ptr<Source>> Learning::learnableSources() {
  using SourceHandle = std::shared_ptr<Source>;
  // Both live as long as the instance, which ends these streams before it goes.
  SourceLearningInput* const input = &instance_.controlInput.sourceLearningInput();
  Owner* const owner = &instance_.owner;
  const rx::Observable<IMidiMsg> channelMessages = input->messages().filter(isChannelMessage);
  // Only the first control's messages make up the batch; another control moved meanwhile is not learned.
  const rx::Observable<SourceHandle> fromControlChanges =
      channelMessages.filter(isControlChange)
          .lift<IMidiMsg>(zorvantic::rx_operators::filterLikeFirst(&isSameControl))
          .lift<std::vector<IMidiMsg>>(zorvantic::rx_operators::waitForSomeMoreItems(
              ccBatchMaxCount, ccBatchWait, rx::OneWorkerCoordination(instance_.ownRunLoop)))
          .map([owner](const std::vector<IMidiMsg>& batch) {
            return SourceHandle(createCcValueSourceFromMessages(batch, *owner));
          });
  const rx::Observable<SourceHandle> fromOtherMessages =
      channelMessages.filter([](const IMidiMsg& message) { return !isControlChange(message); })
          .map([owner](const IMidiMsg& message) { return SourceHandle(createSourceFromMidiMessage(message, *owner)); });
  // Learning's own scanners, fed while the road holds the learning input's lock.
  const rx::Observable<SourceHandle> from14BitControlChanges =
      channelMessages.map([input](const IMidiMsg& message) { return input->fourteenBitCcScanner().feed(message); })
          .filter([](const Midi14BitCcMessage& message) { return !message.isEmpty(); })
          .map([owner](const Midi14BitCcMessage& message) {
            return SourceHandle(createSourceFromMidi14BitCcMessage(message, *owner));
          });
  const rx::Observable<SourceHandle> fromParameterNumbers =
      channelMessages.map([input](const IMidiMsg& message) { return input->parameterNumberScanner().feed(message); })
          .filter([](const MidiParameterNumberMessage& message) { return !message.isEmpty(); })
          .map([owner](const MidiParameterNumberMessage& message) {
            return SourceHandle(createSourceFromMidiParameterNumberMessage(message, *owner));
          });
  // The first source wins; taking it ends every branch, which drops a pending CC batch.
  return rx::merge(fromControlChanges, fromOtherMessages, from14BitControlChanges, fromParameterNumbers)
      .take(1)
      .observeOn(kestrum::Reaper::instance().mainThreadScheduler());
}

void Learning::applyLearnedSource(const Source& source) {
  // The mapping owns its source alone; the stream's shared handle keeps the learned one, so it gets a copy.
  instance_.mappings.applyLearnedSource(source.clone());
}

rx::Observable<std::shared_ptr<Source>> Learning::learnSources(rx::Observable<bool> until) {
  kestrum::expectMainThread("Learning::learnSources");
  rx::Subject<std::shared_ptr<Source>> learned;
  ControlInput& controlInput = instance_.controlInput;
  controlInput.takeOverForSourceLearning();
  const auto giveControlInputBack = [&controlInput, alive = instance_.alive.acquire()] {
    if (alive.isAlive()) {
      controlInput.subscribeToMidi();
    }
  };
  controlInput.holdSourceLearning(
      learnableSources()
          .takeUntil(std::move(until))
          .take(1)
          .subscribe([learned](const std::shared_ptr<Source>& source) { learned.onNext(source); },
                     [giveControlInputBack, learned](std::exception_ptr error) {
                       giveControlInputBack();
                       learned.onError(error);
                     },
                     [giveControlInputBack, learned] {
                       giveControlInputBack();
                       learned.onCompleted();
                     }));
  return learned.observable();
}

// --- Target learning ---

void Learning::toggleLearnTarget(const std::shared_ptr<Mapping>& mapping) {
  kestrum::expectMainThread("Learning::toggleLearnTarget");
  Property<std::shared_ptr<Mapping>>& learned = instance_.mappings.mappingBeingTargetLearned;
  learned.set(learned.get() == mapping ? nullptr : mapping);
}

rx::Observable<std::shared_ptr<Target>> Learning::learnableTargets() {
  return touchedTargets(instance_.alive, instance_.owner.createTargetContext()).takeUntil(instance_.destroyed);
}

void Learning::applyLearnedTarget(const Target& target) {
  // Clearing mappingBeingTargetLearned ends this learning at once, so a second touch reported in the same callback
  // is not applied.
  instance_.mappings.applyLearnedTarget(target.clone());
}

rx::Observable<std::shared_ptr<Target>> Learning::learnTargets(rx::Observable<bool> until) {
  kestrum::expectMainThread("Learning::learnTargets");
  rx::Subject<std::shared_ptr<Target>> learned;
  targetLearning_.unsubscribe();
  targetLearning_ = learnableTargets()
                        .takeUntil(std::move(until))
                        .take(1)
                        .subscribe([learned](const std::shared_ptr<Target>& target) { learned.onNext(target); },
                                   [learned](std::exception_ptr error) { learned.onError(error); },
                                   [learned] { learned.onCompleted(); });
  return learned.observable();
}

// --- Learn source for last touched target ---

std::shared_ptr<Mapping> Learning::findMappingWithTargetParameter(const kestrum::Parameter& parameter) const {
  for (const std::shared_ptr<Mapping>& mapping : instance_.mappings.getMappings()) {
    const std::unique_ptr<kestrum::Parameter> targetParameter = mapping->target.get()->createParameter();
    if (targetParameter && *targetParameter == parameter) {
      return mapping;
    }
  }
  return nullptr;
}

std::shared_ptr<Mapping> Learning::findOrAddMappingWithTargetParameter(const kestrum::Parameter& parameter) {
  std::shared_ptr<Mapping> mapping = findMappingWithTargetParameter(parameter);
  if (!mapping) {
    mapping = instance_.mappings.addMapping();
    // A parameter without a target class leaves the new mapping's default target in place.
    if (std::unique_ptr<Target> target = createTargetFromParameter(parameter, instance_.owner.createTargetContext())) {
      mapping->target.set(std::move(target));
    }
  }
  return mapping;
}

}  // namespace tessaron
