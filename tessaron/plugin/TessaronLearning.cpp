/*
 * Gives a mapping its source from the next MIDI control moved and its target from the next
 * parameter touched, or hands either to a caller as a one-shot stream. Setting
 * mappingBeingSourceLearned drives source learning: its change subscription swaps the contents of
 * midiInputSubscriptions_ between the learning stream and the normal MIDI input. Target learning
 * follows mappingBeingTargetLearned in the same way but keeps its one subscription in
 * targetLearning_, so the MIDI input is not disturbed. learnSourceForTarget joins both sides: it
 * finds or adds the mapping for a parameter and then switches on source learning for it.
 */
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
#include "tessaron/plugin/Tessaron.h"
#include "tessaron/targets/TargetFactories.h"
#include "tessaron/ui/TessaronUI.h"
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

// Built on the first call. The callbacks below call this function again rather than capture a
// reference.
ProcessWideLearning& processWideLearning() {
  static ProcessWideLearning learning;
  return learning;
}

bool isControlChange(const IMidiMsg& message) {
  return getShortMessageKind(message) == ShortMessageKind::ControlChange;
}

}  // namespace

// --- Process-wide part ---

void Tessaron::registerLearnAction() {
  ProcessWideLearning& learning = processWideLearning();
  kestrum::Reaper& reaper = kestrum::Reaper::instance();
  // Touches are collected from registration on, because the action can only work with a parameter
  // reported before it runs.
  learning.subscriptions.add(
      reaper.parameterTouched().subscribe([](const std::shared_ptr<kestrum::Parameter>& parameter) {
        processWideLearning().lastTouchedParameter.keep(parameter);
      }));
  learning.registeredActions.push_back(
      reaper.registerAction("tessaronLearnSourceForLastTouchedTarget", "Tessaron: Learn source for last touched target",
                            [] { learnSourceForLastTouchedTarget(processWideLearning().lastTouchedParameter); }));
}

void Tessaron::unregisterLearnAction() {
  ProcessWideLearning& learning = processWideLearning();
  // Forgotten first: a failing removal must not leave them for the next set-up to find.
  const std::vector<kestrum::RegisteredAction> actions = std::move(learning.registeredActions);
  learning.registeredActions.clear();
  // Comes before the removals, so touches are no longer collected even if one of the removals
  // throws.
  learning.subscriptions.unsubscribeAll();
  for (const kestrum::RegisteredAction& action : actions) {
    action.unregister();
  }
}

// --- Source learning ---

void Tessaron::toggleLearnSource(const std::shared_ptr<Mapping>& mapping) {
  kestrum::expectMainThread("Tessaron::toggleLearnSource");
  Property<std::shared_ptr<Mapping>>& learned = mappings_.mappingBeingSourceLearned;
  // With mapping A being learned, passing A again sets null and ends the learning, while passing B
  // moves it to B. Only the property changes here; the subscription made in
  // subscribeToLearnSourceChanges does the rest.
  learned.set(learned.get() == mapping ? nullptr : mapping);
}

void Tessaron::subscribeToLearnSourceChanges() {
  instanceSubscriptions_.add(mappings_.mappingBeingSourceLearned.changed().subscribe([this](bool) {
    try {
      if (mappings_.mappingBeingSourceLearned.get()) {
        // Also reached when the property goes straight from one mapping to another. The old
        // learning stream is then dropped by takeOverControlInput before the new one is added.
        subscribeToSourceLearning();
      } else {
        subscribeToMidi();
      }
    } catch (...) {
      kestrum::reportFailure("Source learning", std::current_exception());
    }
  }));
}

// First step of both ways to learn a source. It must run before the new learning is added to
// midiInputSubscriptions_, since it empties that bag and would take the new subscription with it.
void Tessaron::takeOverControlInput() {
  // A 14-bit CC or a parameter number is put together from several messages, so pieces received
  // before the switch must not be combined with later ones.
  resetMidiScanners();
  midiInputSubscriptions_.unsubscribeAll();
  sourceLearningActive_.store(true);
}

void Tessaron::subscribeToSourceLearning() {
  takeOverControlInput();
  // The source arrives later through the main thread's scheduler, when the instance may be gone.
  // The token is captured by value and must be asked before any member is touched through this.
  const AliveToken alive = aliveToken_.acquire();
  midiInputSubscriptions_.add(learnableSources().subscribe(
      [this, alive](const std::shared_ptr<Source>& source) {
        if (alive.isAlive()) {
          applyLearnedSource(*source);
        }
      },
      // A failed learning ends like any other: the control input goes back to normal.
      [this, alive](std::exception_ptr error) {
        // Needs no member, so the failure is reported even when the instance has ended.
        kestrum::reportFailure("Source learning", error);
        if (alive.isAlive()) {
          // Setting null runs the change subscription, which calls subscribeToMidi.
          mappings_.mappingBeingSourceLearned.set(nullptr);
        }
      }));
}

// Offers each channel message to four branches and lets the first finished source win. A CC enters
// three of them, and the plain CC branch holds it back in a batch, which gives the scanners time
// to recognise something larger. For example, a 14-bit control sends CC 1 and then CC 33: the
// scanner can report the pair while the plain branch is still collecting CC 1. take(1) stands
// before the move to the main thread, so later sources are dropped before they get there.
rx::Observable<std::shared_ptr<Source>> Tessaron::learnableSources() {
  using SourceHandle = std::shared_ptr<Source>;
  // System messages such as MIDI clock are dropped before the split; otherwise a running clock
  // would be learned at once by the branch for other messages.
  const rx::Observable<IMidiMsg> channelMessages = midiMessages_.observable().filter(isChannelMessage);
  // Only the first control's messages make up the batch; another control moved meanwhile is not learned.
  const rx::Observable<SourceHandle> fromControlChanges =
      channelMessages.filter(isControlChange)
          .lift<IMidiMsg>(zorvantic::rx_operators::filterLikeFirst(&isSameControl))
          .lift<std::vector<IMidiMsg>>(zorvantic::rx_operators::waitForSomeMoreItems(
              ccBatchMaxCount, ccBatchWait, rx::OneWorkerCoordination(ownRunLoopScheduler())))
          .map([this](const std::vector<IMidiMsg>& batch) {
            // Ten messages 20 ms apart fill a batch after about 180 ms; four in the same rhythm
            // are judged when the 250 ms are over.
            return SourceHandle(createCcValueSourceFromMessages(batch, *this));
          });
  // One message is enough here, so a note wins at once, even while a CC batch is pending.
  const rx::Observable<SourceHandle> fromOtherMessages =
      channelMessages.filter([](const IMidiMsg& message) { return !isControlChange(message); })
          .map([this](const IMidiMsg& message) { return SourceHandle(createSourceFromMidiMessage(message, *this)); });
  // Learning's own scanners, fed while the road holds learningMutex_.
  const rx::Observable<SourceHandle> from14BitControlChanges =
      channelMessages.map([this](const IMidiMsg& message) { return learning14BitCcScanner_.feed(message); })
          .filter([](const Midi14BitCcMessage& message) { return !message.isEmpty(); })
          .map([this](const Midi14BitCcMessage& message) {
            return SourceHandle(createSourceFromMidi14BitCcMessage(message, *this));
          });
  // The scanners return an empty message until a complete one has come in. Feeding them changes
  // members of the instance, so two learnings running together would feed each message twice;
  // takeOverControlInput prevents that by ending the former one.
  const rx::Observable<SourceHandle> fromParameterNumbers =
      channelMessages.map([this](const IMidiMsg& message) { return learningParameterNumberScanner_.feed(message); })
          .filter([](const MidiParameterNumberMessage& message) { return !message.isEmpty(); })
          .map([this](const MidiParameterNumberMessage& message) {
            return SourceHandle(createSourceFromMidiParameterNumberMessage(message, *this));
          });
  // The first source wins; taking it ends every branch, which drops a pending CC batch.
  return rx::merge(fromControlChanges, fromOtherMessages, from14BitControlChanges, fromParameterNumbers)
      .take(1)
      .observeOn(kestrum::Reaper::instance().mainThreadScheduler());
}

void Tessaron::applyLearnedSource(const Source& source) {
  // The mapping owns its source alone; the stream's shared handle keeps the learned one, so it gets a copy.
  mappings_.applyLearnedSource(source.clone());
}

// Learns one source for a caller and leaves mappingBeingSourceLearned alone. If "until" fires
// first, the returned stream completes without a source.
rx::Observable<std::shared_ptr<Source>> Tessaron::learnSources(rx::Observable<bool> until) {
  kestrum::expectMainThread("Tessaron::learnSources");
  rx::Subject<std::shared_ptr<Source>> learned;
  takeOverControlInput();
  // Shared by the error and the completion path, so the normal MIDI input comes back however the
  // learning ends.
  const auto giveControlInputBack = [this, alive = aliveToken_.acquire()] {
    if (alive.isAlive()) {
      subscribeToMidi();
    }
  };
  midiInputSubscriptions_.add(
      learnableSources()
          .takeUntil(std::move(until))
          .take(1)
          .subscribe([learned](const std::shared_ptr<Source>& source) { learned.onNext(source); },
                     [giveControlInputBack, learned](std::exception_ptr error) {
                       giveControlInputBack();
                       learned.onError(error);
                     },
                     [giveControlInputBack, learned] {
                       // Comes before the caller hears of the end: if the caller starts another
                       // learning from that callback, no late subscribeToMidi follows it.
                       giveControlInputBack();
                       learned.onCompleted();
                     }));
  return learned.observable();
}

// --- Target learning ---

void Tessaron::toggleLearnTarget(const std::shared_ptr<Mapping>& mapping) {
  kestrum::expectMainThread("Tessaron::toggleLearnTarget");
  Property<std::shared_ptr<Mapping>>& learned = mappings_.mappingBeingTargetLearned;
  // Same toggle rule as in toggleLearnSource, but on a separate property, so a source and a target
  // can be learned at the same time.
  learned.set(learned.get() == mapping ? nullptr : mapping);
}

void Tessaron::subscribeToLearnTargetChanges() {
  instanceSubscriptions_.add(mappings_.mappingBeingTargetLearned.changed().subscribe([this](bool) {
    // Done on every change, so ending the learning and moving it to another mapping both drop the
    // old subscription, and at most one target learning runs. A learning started by learnTargets
    // sits in the same member and ends here too.
    targetLearning_.unsubscribe();
    if (!mappings_.mappingBeingTargetLearned.get()) {
      return;
    }
    try {
      targetLearning_ = learnableTargets().subscribe(
          [this](const std::shared_ptr<Target>& target) {
            // A touch may come without a target. It is passed over, and the learning waits for the
            // next one.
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

rx::Observable<std::shared_ptr<Target>> Tessaron::learnableTargets() {
  // Ending with the instance also completes the stream that a learnTargets caller holds.
  return touchedTargets(aliveToken_, createTargetContext()).takeUntil(destroyed());
}

void Tessaron::applyLearnedTarget(const Target& target) {
  // Clearing mappingBeingTargetLearned ends this learning at once, so a second touch reported in the same callback
  // is not applied.
  mappings_.applyLearnedTarget(target.clone());
}

rx::Observable<std::shared_ptr<Target>> Tessaron::learnTargets(rx::Observable<bool> until) {
  kestrum::expectMainThread("Tessaron::learnTargets");
  rx::Subject<std::shared_ptr<Target>> learned;
  targetLearning_.unsubscribe();
  // Unlike the learning for a mapping, this does not skip an empty handle: it would count as the
  // one item, so callers must check for null.
  targetLearning_ = learnableTargets()
                        .takeUntil(std::move(until))
                        .take(1)
                        .subscribe([learned](const std::shared_ptr<Target>& target) { learned.onNext(target); },
                                   [learned](std::exception_ptr error) { learned.onError(error); },
                                   [learned] { learned.onCompleted(); });
  return learned.observable();
}

// --- Learn source for last touched target ---

std::shared_ptr<Mapping> Tessaron::findMappingWithTargetParameter(const kestrum::Parameter& parameter) const {
  for (const std::shared_ptr<Mapping>& mapping : mappings_.getMappings()) {
    const std::unique_ptr<kestrum::Parameter> targetParameter = mapping->target.get()->createParameter();
    // If several mappings have this parameter, the first in the list is taken. Targets that stand
    // for no parameter give null and are skipped.
    if (targetParameter && *targetParameter == parameter) {
      return mapping;
    }
  }
  return nullptr;
}

void Tessaron::learnSourceForTarget(const kestrum::Parameter& parameter) {
  kestrum::expectMainThread("Tessaron::learnSourceForTarget");
  std::shared_ptr<Mapping> mapping = findMappingWithTargetParameter(parameter);
  if (!mapping) {
    mapping = mappings_.addMapping();
    // A parameter without a target class leaves the new mapping's default target in place.
    if (std::unique_ptr<Target> target = createTargetFromParameter(parameter, createTargetContext())) {
      mapping->target.set(std::move(target));
    }
  }
  showInFloatingWindow();
  ui().openMapping(mapping);
  // Being a toggle, this ends the learning if the mapping found is the one already being learned.
  toggleLearnSource(mapping);
}

void Tessaron::showInFloatingWindow() {
  kestrum::expectMainThread("Tessaron::showInFloatingWindow");
  // Without an FX of its own to show, the call does nothing and learnSourceForTarget carries on.
  if (const boost::optional<kestrum::Fx> fx = ownFx()) {
    fx->showInFloatingWindow();
  }
}

}  // namespace tessaron
