/*
 * Exercises how a target binds to one FX: it resolves track, chain and index to an FX, keeps up
 * when the chain changes, and honours the focus condition. The targets under test are
 * FxEnableTarget objects, so the effect of a value can be read back from the FX with isEnabled.
 * SetUp announces one track with an empty chain, and the tests add FX before or after creating a
 * target, since resolving has to work in both orders. Equality, labels, change reports and JSON
 * are checked on the same binding.
 */
#include <memory>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "kestrum/Fx.h"
#include "kestrum/FxChain.h"
#include "tessaron/targets/FXParameterTarget.h"
#include "tessaron/targets/FxEnableTarget.h"
#include "tessaron/targets/Labels.h"
#include "tests/targets/TargetFixture.h"

namespace tessaron {
namespace {

using kestrum::Fx;
using kestrum::FxChain;
using kestrum::Track;

// Used both as the default plug-in and as the neighbour of a differently named one, where names
// have to tell FX apart.
const char* const testFx = "Stand-in Test FX";

class FxTargetTest : public TargetFixture {
 protected:
  void SetUp() override {
    TargetFixture::SetUp();
    own = addTrack("own");
    announceContainingTrack(own);
  }

  // Appends to the normal chain and looks the FX up under the index REAPER returned, so the result
  // is dereferenced unchecked.
  Fx addFx(const Track& track, const std::string& name = testFx) {
    const int number = reaper.addFx(track.mediaTrack(), name);
    return *FxChain(track, false).fxByIndex(number);
  }

  // -1 means that no FX is chosen; an index with nothing at it is accepted too and leaves getFx()
  // empty.
  std::unique_ptr<FxEnableTarget> onFx(int fxIndex) {
    auto target = followed(std::make_unique<FxEnableTarget>(containingTrack, project));
    target->fxIndex.set(fxIndex);
    return target;
  }

  Track own{project, ""};
};

TEST_F(FxTargetTest, theFxResolvesOnceTheChainHasIt) {
  addFx(own);
  addFx(own, "ReaSynth (Cockos)");
  // Index 2 is one past the two FX present, so the target starts unresolved.
  auto target = onFx(2);
  ItemCounter reports(kestrum::Reaper::instance().fxAdded());
  EXPECT_EQ(boost::none, target->getFx());

  // Nothing is set on the target here; adding the FX alone has to make it resolve.
  const Fx third = addFx(own);
  SKIP_UNLESS_REPORTED(reports.count);
  // Stops the test before an empty optional would be dereferenced.
  ASSERT_NE(boost::none, target->getFx());
  EXPECT_TRUE(*target->getFx() == third);
}

TEST_F(FxTargetTest, settingsReResolveTheFx) {
  const Fx first = addFx(own);
  const Fx second = addFx(own, "ReaSynth (Cockos)");
  auto target = onFx(-1);
  EXPECT_EQ(boost::none, target->getFx());
  target->fxIndex.set(1);
  // Comparing the optional itself lets an unresolved target fail the check instead of being
  // dereferenced.
  EXPECT_TRUE(target->getFx() == second);
  target->isInputFx.set(true);
  EXPECT_EQ(boost::none, target->getFx()) << "the input chain is empty";
  target->isInputFx.set(false);

  const Track other = addTrack("other");
  const Fx onOther = addFx(other);
  // The index is still 1 from above, and the other track has an FX at 0 alone, so nothing resolves
  // until the index changes.
  target->virtualTrack.set(makeParticularVirtualTrack(other));
  EXPECT_EQ(boost::none, target->getFx()) << "the other track has one FX";
  target->fxIndex.set(0);
  EXPECT_TRUE(target->getFx() == onOther);
  // Same plug-in and same index on two tracks, yet two different FX.
  EXPECT_FALSE(target->getFx() == first);
}

TEST_F(FxTargetTest, indexesTheChainCannotHaveNameNoFx) {
  addFx(own);
  // -2 lies below the "no FX" value -1. The other two contain the flag with which REAPER addresses
  // the input chain, so passed on as they are they would reach for an input FX from a normal-chain
  // target.
  const int indexes[] = {-2, Fx::inputChainFlag, Fx::inputChainFlag + 1};
  for (const int index : indexes) {
    SCOPED_TRACE(index);
    auto target = onFx(index);
    target->virtualTrack.set(makeSelectedVirtualTrack());
    reaper.selectTrack(own.mediaTrack(), true);
    reaper.clearCallLog();
    target->fxIndex.set(index);
    EXPECT_EQ(boost::none, target->getFx());
    EXPECT_NO_THROW(target->setValue(1, false));
  }
}

TEST_F(FxTargetTest, aTargetFollowsItsFxWhenOthersMoveOrComeBeforeIt) {
  addFx(own);
  const Fx mine = addFx(own, "ReaSynth (Cockos)");
  // The index follows `mine` through the steps: 1, then 0 once it is moved to the front, 1 with a
  // new FX before it, 0 when that is removed, and -1 when `mine` itself goes.
  auto target = onFx(1);
  ItemCounter reports(kestrum::Reaper::instance().fxReordered());

  reaper.moveFx(own.mediaTrack(), 1, 0);
  SKIP_UNLESS_REPORTED(reports.count);
  EXPECT_EQ(0, target->fxIndex.get()) << "moved";
  EXPECT_TRUE(target->getFx() == mine);

  reaper.addFx(own.mediaTrack(), testFx);
  // addFx appends, so the new FX is moved from the end, index 2, to the front.
  reaper.moveFx(own.mediaTrack(), 2, 0);
  EXPECT_EQ(1, target->fxIndex.get()) << "an FX came before it";
  EXPECT_TRUE(target->getFx() == mine);

  reaper.removeFx(own.mediaTrack(), 0);
  EXPECT_EQ(0, target->fxIndex.get()) << "an FX before it was removed";
  EXPECT_TRUE(target->getFx() == mine);

  // Another FX takes over index 0 now, but the target must let go rather than adopt it.
  reaper.removeFx(own.mediaTrack(), 0);
  EXPECT_EQ(-1, target->fxIndex.get()) << "its own FX was removed";
  EXPECT_EQ(boost::none, target->getFx());
}

TEST_F(FxTargetTest, aSelectedTargetNamesWhateverStandsAtItsIndex) {
  addFx(own);
  const Fx second = addFx(own, "ReaSynth (Cockos)");
  auto target = onFx(0);
  reaper.selectTrack(own.mediaTrack(), true);
  // On the selected track the target means a position, not a particular FX, so the index must not
  // follow the way it does in the test before.
  target->virtualTrack.set(makeSelectedVirtualTrack());
  ItemCounter reports(kestrum::Reaper::instance().fxRemoved());
  ASSERT_NE(boost::none, target->getFx());

  reaper.removeFx(own.mediaTrack(), 0);
  SKIP_UNLESS_REPORTED(reports.count);
  EXPECT_EQ(0, target->fxIndex.get()) << "the index stays";
  ASSERT_NE(boost::none, target->getFx());
  // The two plug-ins have different names, so the name shows which one the target resolved to.
  EXPECT_EQ(second.name(), target->getFx()->name()) << "the FX now at the index";
}

TEST_F(FxTargetTest, theFocusConditionNeedsTheFxWindowFocused) {
  const Fx fx = addFx(own);
  auto target = onFx(0);
  target->enableOnlyIfFxHasFocus.set(true);
  // Disabled first, so that a set that gets through becomes visible as enabled.
  fx.disable();

  EXPECT_FALSE(target->conditionsAreMet());
  target->setValue(1, false);
  EXPECT_FALSE(fx.isEnabled());

  reaper.focusFx(own.mediaTrack(), 0);
  EXPECT_TRUE(target->conditionsAreMet());
  target->setValue(1, false);
  EXPECT_TRUE(fx.isEnabled());
  EXPECT_TRUE(target->isAvailable());
}

TEST_F(FxTargetTest, equalityIgnoresTheFocusConditionButNotChainOrIndex) {
  addFx(own);
  auto target = onFx(0);
  auto focused = onFx(0);
  focused->enableOnlyIfFxHasFocus.set(true);
  auto input = onFx(0);
  input->isInputFx.set(true);
  EXPECT_TRUE(target->equals(*focused));
  EXPECT_FALSE(target->equals(*input));
  // There is no FX at index 1; the differing index is enough to make the targets unequal.
  EXPECT_FALSE(target->equals(*onFx(1)));
  const std::unique_ptr<Target> copy = focused->clone();
  // Equality ignores this setting, so a clone that lost it would still compare equal; it is
  // checked on its own.
  EXPECT_TRUE(static_cast<const FxEnableTarget&>(*copy).enableOnlyIfFxHasFocus.get());
  EXPECT_TRUE(static_cast<const FxEnableTarget&>(*copy).getFx() == focused->getFx());
}

TEST_F(FxTargetTest, enableSwitchesAboveZeroAndReportsOnlyExactlyOneAsOn) {
  const Fx fx = addFx(own);
  auto target = onFx(0);
  target->setValue(0, false);
  EXPECT_FALSE(fx.isEnabled());
  EXPECT_EQ(0.0, target->getCurrentValue());
  // 0.5 is above zero and enables the FX, which then reads back as 1. Formatting the same 0.5
  // gives "Off", since just exactly 1 formats as "On".
  target->setValue(0.5, false);
  EXPECT_TRUE(fx.isEnabled());
  EXPECT_EQ(1.0, target->getCurrentValue());
  EXPECT_EQ("On", target->formatCurrentValue());
  EXPECT_EQ("Off", target->formatValue(0.5));
  EXPECT_EQ(TargetCharacter::Switch, target->getCharacter());
  EXPECT_EQ("Track FX enable\nTrack <This>\n1. VST: Stand-in Test FX", target->getLabel());
  EXPECT_EQ(kestrum::ParameterType::FxEnable, target->createParameter()->parameterType());

  auto missing = onFx(3);
  EXPECT_EQ(-1, missing->getCurrentValue());
  EXPECT_EQ("Off", missing->formatCurrentValue());
  EXPECT_EQ(nullptr, missing->createParameter());
  // Labels count from one, so index 3 reads as 4 even with no FX there.
  EXPECT_EQ("Track FX enable\nTrack <This>\n4. <Not present>", missing->getLabel());
}

TEST_F(FxTargetTest, aGoneTrackOrFxNeverThrows) {
  addFx(own);
  auto target = onFx(0);
  // Turned on before the track goes, so that the focus check also has to cope with the missing
  // track.
  target->enableOnlyIfFxHasFocus.set(true);
  reaper.removeTrack(own.mediaTrack());
  EXPECT_NO_THROW(target->setValue(1, false));
  EXPECT_EQ(-1, target->getCurrentValue());
  EXPECT_FALSE(target->isAvailable());
  EXPECT_FALSE(target->conditionsAreMet());
  EXPECT_NO_THROW(target->getLabel());
}

TEST_F(FxTargetTest, enableChangesOfOtherFxAreFilteredOut) {
  addFx(own);
  addFx(own);
  auto target = onFx(1);
  // Counts REAPER's own reports beside the target's, so that a 0 at the target means filtered and
  // not merely unreported.
  ItemCounter reports(kestrum::Reaper::instance().fxEnabledChanged());
  ItemCounter changes(target->valueChanged());
  reaper.setFxEnabled(own.mediaTrack(), 0, false);
  SKIP_UNLESS_REPORTED(reports.count);
  EXPECT_EQ(0u, changes.count);
  reaper.setFxEnabled(own.mediaTrack(), 1, false);
  EXPECT_EQ(1u, changes.count);
  target->enableOnlyIfFxHasFocus.set(true);
  // The target's own FX changes this time, but its window has no focus, so the report is held
  // back.
  reaper.setFxEnabled(own.mediaTrack(), 1, true);
  EXPECT_EQ(1u, changes.count) << "without focus";
}

TEST_F(FxTargetTest, fxLabelsNameTheFx) {
  const Fx fx = addFx(own);
  EXPECT_EQ("1. VST: Stand-in Test FX", fxLabel(fx, 0));
  // The index -1 decides the label, even though an existing FX is passed along.
  EXPECT_EQ("<None>", fxLabel(fx, -1));
  EXPECT_EQ("3. Level", fxParameterLabel(fx.parameterByIndex(2), 2));
}

TEST_F(FxTargetTest, fxKeysRoundTripAndIndexesAreChecked) {
  auto target = onFx(-1);
  target->isInputFx.set(true);
  picojson::object json = target->toJson();
  // With no FX chosen the key is left out rather than written as -1.
  EXPECT_EQ(0u, json.count("fxIndex"));
  EXPECT_TRUE(json["isInputFx"].get<bool>());
  EXPECT_FALSE(json["enableOnlyIfFxHasFocus"].get<bool>());

  // Fractions are cut towards zero: 2.7 becomes 2, and -0.5 further down becomes 0, which is a
  // valid index and not the "no FX" value.
  json["fxIndex"] = picojson::value(2.7);
  json["enableOnlyIfFxHasFocus"] = picojson::value(true);
  auto readBack = onFx(-1);
  readBack->updateFromJson(json, project);
  EXPECT_EQ(2, readBack->fxIndex.get());
  EXPECT_TRUE(readBack->isInputFx.get());
  EXPECT_TRUE(readBack->enableOnlyIfFxHasFocus.get());
  json["fxIndex"] = picojson::value(-0.5);
  readBack->updateFromJson(json, project);
  EXPECT_EQ(0, readBack->fxIndex.get());
  // The range check on reading refuses the flag value, and likewise -3 below, by throwing; the
  // fxIndex property itself accepts such numbers and merely resolves no FX.
  json["fxIndex"] = picojson::value(static_cast<double>(Fx::inputChainFlag));
  EXPECT_THROW(readBack->updateFromJson(json, project), std::runtime_error);
  json["fxIndex"] = picojson::value(-3.0);
  EXPECT_THROW(readBack->updateFromJson(json, project), std::runtime_error);
}

}  // namespace
}  // namespace tessaron
