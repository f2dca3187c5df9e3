/*
 * Drives a mapping between fake parts and checks what its wiring passes on: control values to the
 * target, feedback to the source, and notices of changes to the owner. A test builds the mapping,
 * changes something, runs a main loop cycle where the reaction is deferred, and then reads what
 * the fakes recorded. The fixture's source and target point into parts that the mapping owns, so
 * they have to be set anew when a part is replaced and must not be used once the mapping is gone.
 * The table tests build a fresh mapping for each case, so that no setting leaks into the next one.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "kestrum/Reaper.h"
#include "kestrum/Track.h"
#include "tessaron/model/AbsoluteMode.h"
#include "tessaron/model/CCValueSource.h"
#include "tessaron/model/Mapping.h"
#include "tessaron/model/ToggleMode.h"
#include "tessaron/targets/TrackVolumeTarget.h"
#include "tests/model/MappingFixture.h"
#include "tests/support/model/ShortMessage.h"

namespace tessaron {
namespace {

using ::testing::DoubleNear;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class MappingWiringTest : public MappingFixture {};

TEST_F(MappingWiringTest, aMatchedValueGoesThroughSourceAndModeToTheTargetWhileControlIsEnabled) {
  auto mode = std::make_unique<AbsoluteMode>();
  mode->minTargetValue.set(0.2);
  mode->maxTargetValue.set(0.6);
  // The pointer is taken before the move, because the mapping owns the target afterwards and the
  // test still reads the recorded sets through it.
  auto newTarget = std::make_unique<FakeTarget>(0.0);
  target = newTarget.get();
  mapping = Mapping::create(owner.createTargetContext(), owner, std::make_unique<CCValueSource>(owner, 0, 7),
                            std::move(mode), std::move(newTarget), true, true, "m");

  // Data byte 127 is the top of the source range and lands on the mode's maximum 0.6; 0 lands on
  // its minimum 0.2. The tolerance is there because scaling into that range need not hit the
  // bounds exactly in floating point.
  mapping->processSourceValue(shortMessage(0xB0, 7, 127));
  mapping->processSourceValue(shortMessage(0xB0, 7, 0));
  EXPECT_THAT(target->getSetValues(), ElementsAre(DoubleNear(0.6, 1e-12), DoubleNear(0.2, 1e-12)));

  // The count must stay at the two sets made above; the 64 would add a third if it got through.
  mapping->controlIsEnabled.set(false);
  mapping->processSourceValue(shortMessage(0xB0, 7, 64));
  EXPECT_EQ(target->getSetValueCalls().size(), 2u) << "control disabled: the value is ignored";
}

TEST_F(MappingWiringTest, disabledControlLeavesFeedbackWorking) {
  createFakeMapping(std::make_unique<AbsoluteMode>(), 0.25);
  mapping->controlIsEnabled.set(false);
  mapping->feedbackConditionsChanged();
  mapping->sendFeedback();
  // One 0.25 comes from feedbackConditionsChanged, which makes feedback possible for the first
  // time, and one from the explicit sendFeedback.
  EXPECT_THAT(source->getFeedback(), ElementsAre(0.25, 0.25));
}

TEST_F(MappingWiringTest, feedbackIsSentOnceWhenItBecomesPossibleThenOnEveryValueChangeInALaterTick) {
  struct Case {
    std::string trigger;
    std::function<void()> makeFeedbackPossible;
  };
  // The closures read the fixture's members when they run, not when the table is built, so they
  // act on the mapping the loop has just made. The replacing target holds 0.25 as well, which lets
  // all three cases share one expectation.
  const std::vector<Case> cases = {
      {"an instance condition", [this] { mapping->feedbackConditionsChanged(); }},
      {"feedbackIsEnabled", [this] { mapping->feedbackIsEnabled.set(true); }},
      {"target replaced", [this] { replaceTarget(std::make_unique<FakeTarget>(0.25)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.trigger);
    createFakeMapping(std::make_unique<AbsoluteMode>(), 0.25);
    // The feedbackIsEnabled case has to start with the setting off, or its trigger would change
    // nothing. The other two start with it on, so that only their own trigger is lacking.
    mapping->feedbackIsEnabled.set(c.trigger != "feedbackIsEnabled");
    EXPECT_THAT(source->getFeedback(), IsEmpty()) << "the wiring alone sends nothing";

    c.makeFeedbackPossible();
    EXPECT_THAT(source->getFeedback(), ElementsAre(0.25));

    // From here on target is the new object in the replacement case, so this also shows that the
    // wiring listens to the replacement. The report only queues the send: the log stays at 0.25
    // until the main loop cycle adds 0.5.
    target->currentValue = 0.5;
    target->reportValueChange();
    EXPECT_THAT(source->getFeedback(), ElementsAre(0.25)) << "not inside REAPER's notification";
    reaper.runMainLoopCycle();
    EXPECT_THAT(source->getFeedback(), ElementsAre(0.25, 0.5));
    mapping.reset();
  }
}

TEST_F(MappingWiringTest, noFeedbackWhileItIsDisabledOrNotAllowed) {
  createFakeMapping(std::make_unique<AbsoluteMode>(), 0.25);
  // This first call makes feedback possible and sends a value. Clearing the log drops it, so that
  // the checks below start from nothing.
  mapping->feedbackConditionsChanged();
  source->clearFeedback();

  // Both ways to the source are tried while the setting is off: the reaction to a value change,
  // which needs the main loop cycle, and the direct sendFeedback.
  mapping->feedbackIsEnabled.set(false);
  target->reportValueChange();
  reaper.runMainLoopCycle();
  mapping->sendFeedback();
  EXPECT_THAT(source->getFeedback(), IsEmpty()) << "feedbackIsEnabled off";

  // Switching the setting on again sends at once, so the log has to be cleared before the owner's
  // refusal is tested.
  mapping->feedbackIsEnabled.set(true);
  source->clearFeedback();
  // The flag is set before the call because feedbackConditionsChanged is what makes the mapping
  // take note of the owner's new answer.
  owner.feedbackAllowed = false;
  mapping->feedbackConditionsChanged();
  target->reportValueChange();
  reaper.runMainLoopCycle();
  EXPECT_THAT(source->getFeedback(), IsEmpty()) << "the instance allows no feedback";
}

// A source whose feedback lands in a log outside the mapping, so that the log can be read after the mapping is gone.
class SourceLoggingElsewhere : public FakeSource {
 public:
  SourceLoggingElsewhere(Owner& owner, std::vector<double>& log) : FakeSource(owner), log(log) {}
  void sendFeedback(double normalizedValue) const override { log.push_back(normalizedValue); }

 private:
  // Held by reference, so the vector must outlive the mapping that owns this source.
  std::vector<double>& log;
};

// The queued reaction of a destroyed mapping would read freed memory, which the AddressSanitizer build reports; the
// log shows a mapping that its queue keeps alive, or that sends feedback after it went.
TEST_F(MappingWiringTest, aValueChangeStillQueuedWhenTheMappingGoesIsDropped) {
  // The round that keeps the mapping is the counter-check: if the queue delivered nothing at all,
  // the other round would pass for the wrong reason.
  for (const bool mappingGoes : {false, true}) {
    SCOPED_TRACE(mappingGoes ? "mapping gone" : "mapping kept");
    std::vector<double> log;
    auto newTarget = std::make_unique<FakeTarget>(0.25);
    target = newTarget.get();
    mapping = Mapping::create(owner.createTargetContext(), owner, std::make_unique<SourceLoggingElsewhere>(owner, log),
                              std::make_unique<AbsoluteMode>(), std::move(newTarget), true, true, "m");
    mapping->feedbackConditionsChanged();
    target->currentValue = 0.5;
    target->reportValueChange();
    // A weak pointer watches the mapping without keeping it alive. After the reset below it is
    // expired only if no other shared pointer, such as one in a queued task, still holds the
    // mapping.
    const std::weak_ptr<Mapping> gone = mapping;
    if (mappingGoes) {
      mapping.reset();
      EXPECT_TRUE(gone.expired()) << "nothing queued holds the mapping";
    }

    reaper.runMainLoopCycle();

    // The 0.25 was sent by feedbackConditionsChanged before the mapping went. The 0.5 can come
    // only from the queued reaction, so it appears only in the round that keeps the mapping.
    EXPECT_EQ(log, mappingGoes ? std::vector<double>{0.25} : (std::vector<double>{0.25, 0.5}));
    // The log ends with this iteration and the source refers to it, so a kept mapping has to go
    // first.
    mapping.reset();
  }
}

TEST_F(MappingWiringTest, anUnavailableTargetGetsFeedbackOnceItResolves) {
  const kestrum::Track own(reaper.addTrack("own"), reaper.currentProject());
  reaper.setTrackVolume(own.mediaTrack(), 1.0);
  createFakeMapping();
  auto volume = std::make_unique<TrackVolumeTarget>(owner.containingTrack, owner.project);
  // Keeps access to the target after it has moved into the mapping, for the comparison at the end.
  const TrackVolumeTarget& volumeTarget = *volume;
  mapping->target.set(std::move(volume));
  EXPECT_THAT(source->getFeedback(), IsEmpty()) << "This, before the instance knows its track";
  EXPECT_FALSE(mapping->feedbackIsEffectivelyEnabled());

  // Publishing the track lets the target resolve, and the mapping sends by itself: the test makes
  // no further call. The expected value is the target's own current value, so the test does not
  // depend on how a volume is scaled.
  owner.containingTrack.onNext(own);
  EXPECT_TRUE(mapping->feedbackIsEffectivelyEnabled());
  ASSERT_EQ(source->getFeedback().size(), 1u);
  EXPECT_NEAR(source->getFeedback()[0], volumeTarget.getCurrentValue(), 1e-12);
}

TEST_F(MappingWiringTest, everyConfigurationChangeButTheNameFlagsTheProject) {
  owner.alwaysAutoDetectMode = false;  // a replaced mode would flag once more
  struct Case {
    std::string change;
    std::function<void()> apply;
    int flags;
  };
  const std::vector<Case> cases = {
      {"name", [this] { mapping->name.set("renamed"); }, 0},
      {"controlIsEnabled", [this] { mapping->controlIsEnabled.set(false); }, 1},
      {"feedbackIsEnabled", [this] { mapping->feedbackIsEnabled.set(false); }, 1},
      {"source setting", [this] { source->incremental.set(true); }, 1},
      {"mode setting", [this] { mapping->mode.get()->minTargetValue.set(0.5); }, 1},
      {"target setting", [this] { target->stepSize.set(0.1); }, 1},
      {"source replaced", [this] { mapping->source.set(std::make_unique<FakeSource>(owner)); }, 1},
      {"mode replaced", [this] { mapping->mode.set(std::make_unique<ToggleMode>()); }, 1},
      {"target replaced", [this] { replaceTarget(std::make_unique<FakeTarget>()); }, 1},
      {"setting of a replaced target",
       [this] {
         // One flag is for the replacement and one for the setting. The second shows that the
         // mapping listens to the new target.
         replaceTarget(std::make_unique<FakeTarget>());
         target->stepSize.set(0.1);
       },
       2},
  };
  for (const Case& c : cases) {
    createFakeMapping();
    // Counting starts after the mapping is built, so that only the change itself is measured.
    owner.clearProjectDirtyCount();
    c.apply();
    EXPECT_EQ(owner.getProjectDirtyCount(), c.flags) << c.change;
    mapping.reset();
  }
}

// The owner republishes its control routes on these calls: a missed one leaves MIDI on a stale route, and one from
// an unwired mapping (read by a pending load, or replaced) would publish a list that is not the instance's.
TEST_F(MappingWiringTest, changesOfWhatDecidesTheMatchedMidiReachTheOwnerOnlyWhileWired) {
  owner.alwaysAutoDetectMode = false;
  struct Case {
    std::string change;
    std::function<void()> apply;
    // sourceWasReplaced of each call the owner gets.
    std::vector<bool> calls;
  };
  // Points source at the new object before handing it over. Otherwise a later setting change would
  // go to the source that the mapping has just dropped.
  const auto replaceSource = [this] {
    auto newSource = std::make_unique<FakeSource>(owner);
    source = newSource.get();
    mapping->source.set(std::move(newSource));
  };
  const std::vector<Case> cases = {
      {"source replaced", replaceSource, {true}},
      {"source setting", [this] { source->incremental.set(true); }, {false}},
      {"setting of a replaced source",
       [&] {
         replaceSource();
         source->incremental.set(true);
       },
       {true, false}},
      {"controlIsEnabled", [this] { mapping->controlIsEnabled.set(false); }, {false}},
      {"feedbackIsEnabled", [this] { mapping->feedbackIsEnabled.set(false); }, {}},
      {"name", [this] { mapping->name.set("renamed"); }, {}},
      {"mode replaced", [this] { mapping->mode.set(std::make_unique<ToggleMode>()); }, {}},
      {"target setting", [this] { target->stepSize.set(0.1); }, {}},
      {"target replaced", [this] { replaceTarget(std::make_unique<FakeTarget>()); }, {}},
  };
  // The owner's record grows through the whole test, so only the entries past the count taken
  // before the change belong to this case.
  const auto callsDuring = [this](const Case& c) {
    const std::size_t before = owner.getControlSettingsChanges().size();
    c.apply();
    std::vector<bool> calls;
    for (std::size_t i = before; i < owner.getControlSettingsChanges().size(); ++i) {
      const RecordingOwner::ControlSettingsChange& call = owner.getControlSettingsChanges()[i];
      EXPECT_EQ(call.mapping, mapping.get()) << c.change;
      calls.push_back(call.sourceWasReplaced);
    }
    return calls;
  };
  // Each change is made twice, on fresh mappings: wired, where the listed calls must come, and
  // after unwire, where the same change must stay silent.
  for (const Case& c : cases) {
    createFakeMapping();
    EXPECT_EQ(callsDuring(c), c.calls) << c.change;
    createFakeMapping();
    mapping->unwire();
    EXPECT_THAT(callsDuring(c), IsEmpty()) << "unwired: " << c.change;
    mapping.reset();
  }
}

TEST_F(MappingWiringTest, aCopyHasSeparateObjectsWithTheSameSettings) {
  createFakeMapping();
  // Both settings are moved off their defaults, so a copy that merely started afresh would be
  // noticed.
  mapping->mode.get()->minTargetValue.set(0.3);
  mapping->feedbackIsEnabled.set(false);
  const std::shared_ptr<Mapping> copy = Mapping::createCopy(*mapping, "copy");

  EXPECT_NE(copy->source.get().get(), mapping->source.get().get());
  EXPECT_NE(copy->target.get().get(), mapping->target.get().get());
  EXPECT_EQ(copy->mode.get()->toJson(), mapping->mode.get()->toJson());
  EXPECT_FALSE(copy->feedbackIsEnabled.get());
  EXPECT_EQ(copy->name.get(), "copy");

  // Equal settings do not prove separate modes; that a change to the copy leaves the original at
  // 0.3 does.
  copy->mode.get()->minTargetValue.set(0.7);
  EXPECT_EQ(mapping->mode.get()->minTargetValue.get(), 0.3);
}

}  // namespace
}  // namespace tessaron
