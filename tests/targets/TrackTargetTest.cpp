/*
 * Checks how a track target picks its track from its virtualTrack setting (This, Selected or
 * Particular) and what it does while that track is unknown, loaded from saved state or removed.
 * The tests build targets on the fixture's shared containingTrack and project, then push the
 * instance's own track through announceContainingTrack or take it back with onNext(boost::none).
 * The order of these steps matters: until the announcement, This resolves to no track, setTrack
 * throws and loaded track texts stay pending. TrackVolumeTarget is the class under test for the
 * common track behaviour, with TrackPanTarget as a second type where one is needed.
 */
#include <memory>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>
#include <picojson.h>

#include "tessaron/model/AliveToken.h"
#include "tessaron/model/OwnChangeScope.h"
#include "tessaron/model/Property.h"
#include "tessaron/targets/TrackPanTarget.h"
#include "tessaron/targets/TrackVolumeTarget.h"
#include "tessaron/targets/VirtualTrack.h"
#include "tests/targets/TargetFixture.h"

namespace tessaron {
namespace {

using kestrum::Track;

class TrackTargetTest : public TargetFixture {
 protected:
  // The target is built on containingTrack and not on a track, so a test may announce the
  // instance's track before or after making it.
  std::unique_ptr<TrackVolumeTarget> newTarget() {
    return followed(std::make_unique<TrackVolumeTarget>(containingTrack, project));
  }

  // A target read from saved state that names its track by GUID and name.
  std::unique_ptr<TrackVolumeTarget> loadedTarget(const std::string& guid, const std::string& name) {
    auto target = newTarget();
    picojson::object json;
    // The same number that toJson writes for a volume target, as trackKeysRoundTrip checks.
    json["type"] = picojson::value(2.0);
    json["trackGUID"] = picojson::value(guid);
    json["trackName"] = picojson::value(name);
    // While the containing track is unknown, this leaves virtualTrack at This and keeps both texts
    // pending; the lookup waits for the announcement.
    target->updateFromJson(json, project);
    return target;
  }
};

TEST_F(TrackTargetTest, virtualTracksResolveRelativeToTheInstance) {
  const Track own = addTrack("own");
  const Track other = addTrack("other");
  auto target = newTarget();

  EXPECT_EQ(boost::none, target->getTrack()) << "This, before the instance knows its track";
  announceContainingTrack(own);
  EXPECT_EQ(own, target->getTrack()) << "This";

  target->virtualTrack.set(VirtualTrack(VirtualTrackKind::Particular, boost::none));
  EXPECT_EQ(own, target->getTrack()) << "Particular without a track";
  target->virtualTrack.set(makeParticularVirtualTrack(other));
  EXPECT_EQ(other, target->getTrack()) << "Particular";

  target->virtualTrack.set(makeSelectedVirtualTrack());
  EXPECT_EQ(boost::none, target->getTrack()) << "Selected, nothing selected";
  // The master is selected first and stays selected while the other track joins it, so the next
  // two checks tell "master first" from "latest selection". Deselecting the master then leaves the
  // other track as the only answer.
  reaper.selectTrack(masterTrack().mediaTrack(), true);
  EXPECT_EQ(masterTrack(), target->getTrack()) << "Selected, only the master track selected";
  reaper.selectTrack(other.mediaTrack(), true);
  EXPECT_EQ(masterTrack(), target->getTrack()) << "the master track counts first";
  reaper.selectTrack(masterTrack().mediaTrack(), false);
  EXPECT_EQ(other, target->getTrack()) << "Selected follows the selection";
}

TEST_F(TrackTargetTest, virtualTracksAreEqualByKindAndTrack) {
  const Track a = addTrack();
  const Track b = addTrack();
  // The second Track is built anew from the project and the GUID, so equality has to come from
  // which track is meant and not from sharing one Track object.
  EXPECT_EQ(makeParticularVirtualTrack(a), makeParticularVirtualTrack(Track(project, a.guid())));
  EXPECT_NE(makeParticularVirtualTrack(a), makeParticularVirtualTrack(b));
  EXPECT_NE(makeParticularVirtualTrack(a), VirtualTrack(VirtualTrackKind::Particular, boost::none));
  EXPECT_EQ(makeThisVirtualTrack(), makeThisVirtualTrack());
  EXPECT_NE(makeThisVirtualTrack(), makeSelectedVirtualTrack());
}

// setTrack chooses between This and Particular by comparing the given track with the containing
// one, so it cannot decide before that track is known.
TEST_F(TrackTargetTest, setTrackNeedsTheContainingTrackAndChoosesThisForIt) {
  const Track own = addTrack();
  const Track other = addTrack();
  auto target = newTarget();

  // Written out instead of using EXPECT_THROW because the message is checked as well as the type.
  try {
    target->setTrack(other);
    FAIL() << "setTrack before the containing track is known must throw";
  } catch (const std::logic_error& error) {
    EXPECT_STREQ("Method called when project not available yet", error.what());
  }
  // The refused call must leave the setting as it was.
  EXPECT_EQ(makeThisVirtualTrack(), target->virtualTrack.get());

  announceContainingTrack(own);
  target->setTrack(other);
  EXPECT_EQ(makeParticularVirtualTrack(other), target->virtualTrack.get());
  // Choosing the instance's own track stores This and not a Particular track with the same GUID,
  // so the target goes on following whatever containing track is announced.
  target->setTrack(own);
  EXPECT_EQ(makeThisVirtualTrack(), target->virtualTrack.get());
}

// The flag limits availability only. The target still resolves its track while that track is
// unselected, so callers that need the condition must ask isAvailable and not getTrack.
TEST_F(TrackTargetTest, theTrackConditionFollowsTheSelection) {
  const Track own = addTrack();
  announceContainingTrack(own);
  auto target = newTarget();
  target->enableOnlyIfTrackIsSelected.set(true);

  EXPECT_FALSE(target->isAvailable());
  EXPECT_EQ(own, target->getTrack()) << "getTrack ignores the condition";
  reaper.selectTrack(own.mediaTrack(), true);
  EXPECT_TRUE(target->isAvailable());
}

// This and Particular(own) are different virtualTrack values but both resolve to own here, which
// makes the targets equal. The result therefore depends on the announced containing track, and the
// announcement has to come before the comparisons.
TEST_F(TrackTargetTest, equalityComparesTheResolvedTracks) {
  const Track own = addTrack();
  const Track other = addTrack();
  announceContainingTrack(own);
  auto onThis = newTarget();
  auto onOwn = newTarget();
  onOwn->virtualTrack.set(makeParticularVirtualTrack(own));
  auto onOther = newTarget();
  onOther->virtualTrack.set(makeParticularVirtualTrack(other));
  onOther->enableOnlyIfTrackIsSelected.set(true);
  const TrackPanTarget panOnThis(containingTrack, project);

  EXPECT_TRUE(onThis->equals(*onOwn));
  EXPECT_FALSE(onThis->equals(*onOther));
  EXPECT_FALSE(onThis->equals(panOnThis)) << "another type";
  // Compared in both directions on the target with a non-default track: a clone that lost the
  // setting would fall back to This, resolve to own and no longer be equal.
  EXPECT_TRUE(onOther->equals(*onOther->clone())) << "a clone has the same settings";
  EXPECT_TRUE(onOther->clone()->equals(*onOther));
}

TEST_F(TrackTargetTest, aClonedTargetFollowsTheSameContainingTrack) {
  auto target = newTarget();
  target->enableOnlyIfTrackIsSelected.set(true);
  // Cloned before any track is announced. A clone that merely copied the resolved track would have
  // none, so finding own below proves that it follows containingTrack itself.
  const std::unique_ptr<Target> copy = target->clone();
  const Track own = addTrack();
  announceContainingTrack(own);

  const auto& trackCopy = static_cast<const TrackVolumeTarget&>(*copy);
  EXPECT_EQ(own, trackCopy.getTrack());
  EXPECT_TRUE(trackCopy.enableOnlyIfTrackIsSelected.get());
}

TEST_F(TrackTargetTest, aLoadedTrackIsFoundByGuidThenByNameOnceTheInstanceKnowsItsTrack) {
  const Track own = addTrack("own");
  // Two tracks share the name "Bass" so that the name lookup has a duplicate to settle: the first
  // one wins.
  const Track first = addTrack("Bass");
  addTrack("Bass");
  const Track byGuid = addTrack("Drums");
  // Gives the empty-name case a track it could wrongly match.
  addTrack("");

  struct Case {
    const char* name;
    std::string guid;
    std::string trackName;
    VirtualTrack expected;
  };
  const Case cases[] = {
      {"the GUID wins over the name", byGuid.guid(), "Bass", makeParticularVirtualTrack(byGuid)},
      {"a gone GUID falls back to the first track of that name", "{gone}", "Bass", makeParticularVirtualTrack(first)},
      {"no such name keeps This", "{gone}", "Keys", makeThisVirtualTrack()},
      {"an empty name matches no unnamed track", "{gone}", "", makeThisVirtualTrack()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous round announced a track. Without taking it back, the texts would be resolved
    // during loading, as in trackKeysRoundTrip, and there would be no pending state to check.
    containingTrack.onNext(boost::none);
    auto target = loadedTarget(c.guid, c.trackName);
    EXPECT_EQ(makeThisVirtualTrack(), target->virtualTrack.get()) << "nothing is resolved before";
    // Saving in this window must hand back the loaded GUID, even "{gone}", which no track has;
    // otherwise an early save would lose the reference.
    EXPECT_EQ(c.guid, target->toJson()["trackGUID"].get<std::string>()) << "pending texts are saved unchanged";
    // Cloned while the texts are still pending, so the clone has to carry them along and do its
    // own lookup on the announcement.
    const std::unique_ptr<Target> copy = followed(target->clone());

    announceContainingTrack(own);
    EXPECT_EQ(c.expected, target->virtualTrack.get());
    // The pending GUID is cleared after the lookup even when neither text matched, as in the last
    // two cases.
    EXPECT_EQ("", target->getPendingTrackGuid());
    EXPECT_EQ(c.expected, static_cast<const TrackTarget&>(*copy).virtualTrack.get()) << "a copy looks it up too";
  }
}

TEST_F(TrackTargetTest, removingTheParticularTrackTurnsTheTargetToThis) {
  const Track own = addTrack();
  const Track chosen = addTrack();
  const Track bystander = addTrack();
  announceContainingTrack(own);
  auto target = newTarget();
  target->virtualTrack.set(makeParticularVirtualTrack(chosen));
  // Counts what Reaper itself reports. The target can only react to a removal that is reported, so
  // the checks below depend on this count.
  ItemCounter removals(kestrum::Reaper::instance().trackRemoved());

  // The unrelated track goes first to show that the target compares the removed track with its own
  // and does not reset on every removal.
  reaper.removeTrack(bystander.mediaTrack());
  SKIP_UNLESS_REPORTED(removals.count);
  EXPECT_EQ(makeParticularVirtualTrack(chosen), target->virtualTrack.get());
  reaper.removeTrack(chosen.mediaTrack());
  EXPECT_EQ(makeThisVirtualTrack(), target->virtualTrack.get());
}

TEST_F(TrackTargetTest, aGoneTrackIsNotAvailableAndNeverThrows) {
  const Track own = addTrack("own");
  announceContainingTrack(own);
  auto target = newTarget();
  // With the condition on and the track selected, the target is usable right up to the removal, so
  // the results below are due to the missing track and not to an unmet condition.
  target->enableOnlyIfTrackIsSelected.set(true);
  reaper.selectTrack(own.mediaTrack(), true);
  reaper.removeTrack(own.mediaTrack());

  EXPECT_FALSE(target->isAvailable());
  EXPECT_NO_THROW(target->setValue(0.5, false));
  // A value of -1 lies outside the 0 to 1 range and stands for "no value"; the matching text is
  // empty.
  EXPECT_EQ(-1, target->getCurrentValue());
  EXPECT_EQ("", target->formatCurrentValue());
}

TEST_F(TrackTargetTest, aGoneParticularTrackIsSavedByItsGuidAlone) {
  const Track own = addTrack("own");
  const Track chosen = addTrack("chosen");
  announceContainingTrack(own);
  auto target = newTarget();
  target->virtualTrack.set(makeParticularVirtualTrack(chosen));
  // REAPER deletes the track without the target learning of it (as when the removal report was missed).
  containingTrack.onNext(boost::none);
  reaper.removeTrack(chosen.mediaTrack());
  // Sets the removed track again, so the setting holds a track REAPER no longer has whether or not
  // the removal had turned it to This.
  target->virtualTrack.set(makeParticularVirtualTrack(chosen));

  picojson::object json;
  // The GUID is still at hand in the Track, while the name would have to come from the deleted
  // track. The name key is left out rather than written empty.
  ASSERT_NO_THROW(json = target->toJson());
  EXPECT_EQ(chosen.guid(), json["trackGUID"].get<std::string>());
  EXPECT_EQ(0u, json.count("trackName"));
}

TEST_F(TrackTargetTest, trackKeysRoundTrip) {
  const Track own = addTrack("own");
  const Track chosen = addTrack("chosen");
  announceContainingTrack(own);
  struct Case {
    const char* name;
    VirtualTrack track;
    const char* guidKey;  // null: not written
    const char* nameKey;
  };
  // Keeps the string alive for the whole test, because the table below stores only its c_str()
  // pointer.
  const std::string chosenGuid = chosen.guid();
  const Case cases[] = {
      {"This", makeThisVirtualTrack(), nullptr, nullptr},
      {"Selected", makeSelectedVirtualTrack(), "selected", nullptr},
      {"master", makeParticularVirtualTrack(masterTrack()), "master", nullptr},
      {"particular", makeParticularVirtualTrack(chosen), chosenGuid.c_str(), "chosen"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto target = newTarget();
    target->virtualTrack.set(c.track);
    target->enableOnlyIfTrackIsSelected.set(true);
    picojson::object json = target->toJson();
    EXPECT_EQ(2, json["type"].get<double>());
    EXPECT_TRUE(json["enableOnlyIfTrackIsSelected"].get<bool>());
    // The key is counted before it is read with operator[], which on a picojson object, a
    // std::map, would insert the missing key and spoil the count.
    EXPECT_EQ(c.guidKey != nullptr, json.count("trackGUID") == 1);
    if (c.guidKey) {
      EXPECT_EQ(c.guidKey, json["trackGUID"].get<std::string>());
    }
    EXPECT_EQ(c.nameKey != nullptr, json.count("trackName") == 1);
    if (c.nameKey) {
      EXPECT_EQ(c.nameKey, json["trackName"].get<std::string>());
    }

    auto readBack = newTarget();
    // The containing track is already announced here, so the loaded track is resolved at once and
    // can be compared without a further step.
    readBack->updateFromJson(json, project);
    EXPECT_EQ(c.track, readBack->virtualTrack.get());
    EXPECT_TRUE(readBack->enableOnlyIfTrackIsSelected.get());
  }
}

TEST_F(TrackTargetTest, openSelectsTheTrackAloneAndScrollsItIntoView) {
  const Track own = addTrack();
  const Track other = addTrack();
  announceContainingTrack(own);
  // Another track starts out selected, so the test can see that open clears the old selection as
  // well as adding its own track.
  reaper.selectTrack(other.mediaTrack(), true);
  auto target = newTarget();

  target->open();

  EXPECT_TRUE(own.isSelected());
  EXPECT_FALSE(other.isSelected());
  const auto invocations = reaper.actionInvocations();
  // Must stop the test when no action ran, since back() needs at least one element.
  ASSERT_FALSE(invocations.empty());
  EXPECT_EQ(40913, invocations.back().command);
}

// REAPER reports the selection inside open's call; whoever replaces the target from there (a state handed over, the
// editor) must not destroy it under its own open.
TEST_F(TrackTargetTest, aTargetReplacedWhileItsOpenSelectsTheTrackLivesUntilOpenReturns) {
  const Track own = addTrack();
  const Track other = addTrack();
  announceContainingTrack(own);
  reaper.selectTrack(other.mediaTrack(), true);
  Property<std::unique_ptr<Target>> held(newTarget());
  Target* const opened = held.get().get();
  // The raw pointer cannot tell whether its target still exists. The token can, and after open has
  // returned it is the only one of the two that may be used.
  const AliveToken openedToken = opened->acquireAliveToken();
  // The two other counters are compared with this one, so the conditions have to hold in every
  // report and not just in one of them.
  int reports = 0;
  int reportsWhileAliveAfterReplacement = 0;
  int reportsInsideOwnChange = 0;
  rx::Subscription replacing = kestrum::Reaper::instance().trackSelectedChanged().subscribe([&](const Track&) {
    ++reports;
    reportsInsideOwnChange += OwnChangeScope::isOpen() ? 1 : 0;
    // The first report replaces the volume target being opened; a later one would replace a pan
    // target. In both cases opened still means the first target.
    held.set(std::make_unique<TrackPanTarget>(containingTrack, project));
    // Under the sanitizers a destroyed target stops the test here.
    reportsWhileAliveAfterReplacement += opened->getType() == TargetType::TrackVolume && openedToken.isAlive() ? 1 : 0;
  });

  opened->open();
  replacing.unsubscribe();

  // Without at least one report the equalities below would pass as 0 == 0 and prove nothing.
  ASSERT_GT(reports, 0);
  EXPECT_EQ(reportsInsideOwnChange, reports);
  EXPECT_EQ(reportsWhileAliveAfterReplacement, reports);
  EXPECT_FALSE(openedToken.isAlive()) << "retired until open returned";
  EXPECT_TRUE(own.isSelected());
}

// Setting the flag counts as one change. Selecting the other track leaves the count at 1, and
// selecting the target's own track raises it to 2.
TEST_F(TrackTargetTest, conditionsChangeWithTheFlagAndTheTracksSelection) {
  const Track own = addTrack();
  const Track other = addTrack();
  announceContainingTrack(own);
  auto target = newTarget();
  ItemCounter conditions(target->conditionsChanged());
  ItemCounter selections(kestrum::Reaper::instance().trackSelectedChanged());

  target->enableOnlyIfTrackIsSelected.set(true);
  EXPECT_EQ(1u, conditions.count);
  reaper.selectTrack(other.mediaTrack(), true);
  SKIP_UNLESS_REPORTED(selections.count);
  EXPECT_EQ(1u, conditions.count) << "another track's selection";
  reaper.selectTrack(own.mediaTrack(), true);
  EXPECT_EQ(2u, conditions.count);
}

TEST_F(TrackTargetTest, changedEmitsForEverySettingAndTheContainingTrack) {
  auto target = newTarget();
  ItemCounter changes(target->changed());
  EXPECT_EQ(0u, changes.count) << "the containing track's current value is no change";
  target->virtualTrack.set(makeSelectedVirtualTrack());
  target->enableOnlyIfTrackIsSelected.set(true);
  // The third change arrives although the target is set to Selected by now, so a new containing
  // track is reported even when the current setting does not resolve through it.
  announceContainingTrack(addTrack());
  EXPECT_EQ(3u, changes.count);
}

}  // namespace
}  // namespace tessaron
