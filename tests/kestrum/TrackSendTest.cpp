/*
 * Checks the two ways to name a send: by target track, which follows the send when its index
 * changes, and by index, which means whatever is at that place now. Both can be created without a
 * matching send and are resolved against the simulated REAPER when used. An operation on an
 * unresolvable send throws with a message that tells which of the two kinds it was, and the tests
 * compare that message.
 */
#include "kestrum/TrackSend.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/rx/rx.h"
#include "kestrum/Project.h"
#include "kestrum/Track.h"
#include "tests/support/reaper/SimulatedReaper.h"

namespace kestrum {
namespace {

class TrackSendTest : public SimulatedReaper {
 protected:
  void SetUp() override {
    SimulatedReaper::SetUp();
    project = Project(reaper.currentProject());
    source = project.addTrack();
    second = project.addTrack();
    third = project.addTrack();
  }

  Project project{nullptr};
  Track source{project, ""};
  Track second{project, ""};
  Track third{project, ""};

  // Relies on the stream delivering everything during subscribe: the vector is returned right
  // after, and a later value would be written to a local that is gone.
  static std::vector<TrackSend> collect(const rx::Observable<TrackSend>& sends) {
    std::vector<TrackSend> result;
    sends.subscribe([&result](const TrackSend& send) { result.push_back(send); });
    return result;
  }

  // Returns the message, or a fixed text if nothing was thrown, so that a missing exception shows
  // up as a readable difference. Exceptions that are not logic errors pass through and fail the
  // test.
  static std::string messageOf(const std::function<void()>& operation) {
    try {
      operation();
    } catch (const std::logic_error& error) {
      return error.what();
    }
    return "no exception";
  }
};

TEST_F(TrackSendTest, aTrackWithoutSendsOffersNone) {
  EXPECT_EQ(0, source.sendCount());
  EXPECT_FALSE(source.sendByIndex(0));
  EXPECT_FALSE(source.sendByTargetTrack(second).isAvailable());
  EXPECT_FALSE(source.indexBasedSend(0).isAvailable());
  EXPECT_TRUE(collect(source.sends()).empty());
  EXPECT_EQ("Target track based send not loadable", messageOf([&] { source.sendByTargetTrack(second).volume(); }));
  EXPECT_EQ("Index based send not loadable", messageOf([&] { source.indexBasedSend(0).volume(); }));
}

TEST_F(TrackSendTest, anAddedSendIsFoundByIndexAndByTargetInOneDirectionOnly) {
  const TrackSend added = source.addSendTo(second);

  EXPECT_EQ(1, source.sendCount());
  ASSERT_TRUE(source.sendByIndex(0));
  EXPECT_EQ(added, *source.sendByIndex(0));
  // One send gives the single valid index 0.
  EXPECT_FALSE(source.sendByIndex(1)) << "an index equal to the count";
  EXPECT_TRUE(source.sendByTargetTrack(second).isAvailable());
  EXPECT_FALSE(second.sendByTargetTrack(source).isAvailable());
  EXPECT_TRUE(source.indexBasedSend(0).isAvailable());
  EXPECT_EQ(second, source.indexBasedSend(0).targetTrack());
  EXPECT_EQ((std::vector<TrackSend>{added}), collect(source.sends()));
}

TEST_F(TrackSendTest, sendsAreNumberedInOrderAndStartAtZeroDb) {
  const TrackSend toSecond = source.addSendTo(second);
  const TrackSend toThird = source.addSendTo(third);

  EXPECT_EQ(0, toSecond.index());
  EXPECT_EQ(1, toThird.index());
  EXPECT_EQ(second, toSecond.targetTrack());
  EXPECT_EQ(third, toThird.targetTrack());
  EXPECT_DOUBLE_EQ(0.0, toSecond.volume().db());
  // A normalized pan of 0.5 is the centre.
  EXPECT_DOUBLE_EQ(0.5, toThird.pan().normalizedValue());
  EXPECT_EQ(source, toThird.sourceTrack());
}

TEST_F(TrackSendTest, volumeAndPanWithSimulatedFaderCurve) {
  const TrackSend send = source.addSendTo(second);

  send.setVolume(Volume(0.25));
  send.setPan(Pan(0.25));

  EXPECT_NEAR(-30.009531739774296, send.volume().db(), 1e-9);
  // The normalized range 0 to 1 maps to REAPER's -1 to 1: 0.25 * 2 - 1 = -0.5.
  EXPECT_DOUBLE_EQ(-0.5, send.pan().reaperValue());
  EXPECT_DOUBLE_EQ(0.25, send.pan().normalizedValue());
}

TEST_F(TrackSendTest, aTargetBasedSendFindsItsSendAgainAfterAnEarlierOneIsGone) {
  source.addSendTo(second);
  const TrackSend byTarget = source.addSendTo(third);
  const TrackSend byIndex = source.indexBasedSend(1);
  ASSERT_EQ(1, byTarget.index());

  // The sends go from second, third to third alone. The target-based send is looked up again and
  // moves from index 1 to 0; the index-based one still asks for index 1, and with one send left
  // there is none.
  reaper.removeSend(source.mediaTrack(), 0);

  EXPECT_EQ(1, source.sendCount());
  EXPECT_TRUE(byTarget.isAvailable());
  EXPECT_EQ(0, byTarget.index());
  byTarget.setVolume(Volume(0.5));
  EXPECT_NEAR(0.5, source.indexBasedSend(0).volume().normalizedValue(), 1e-9);
  EXPECT_FALSE(byIndex.isAvailable()) << "an index-based send names whatever is at its index";
}

TEST_F(TrackSendTest, equalityComparesTargetsWhenBothHaveOneElseIndexes) {
  const TrackSend toSecond = source.addSendTo(second);
  const TrackSend toThird = source.addSendTo(third);
  // Has a target but no index yet, whereas an added send has both and an index-based one has just
  // its index. The comparisons below depend on which of these two sides have in common.
  const TrackSend unresolved = source.sendByTargetTrack(second);

  EXPECT_EQ(source.indexBasedSend(0), toSecond) << "same cached index";
  EXPECT_NE(source.indexBasedSend(1), toSecond);
  EXPECT_EQ(unresolved, toSecond) << "same target";
  // Both have index 0 and the same source, so a comparison by index would call them equal; the
  // targets, third and second, are compared first.
  EXPECT_NE(TrackSend(source, third, 0), toSecond) << "targets decide over indexes";
  EXPECT_NE(unresolved, source.indexBasedSend(0)) << "nothing to compare before it is resolved";
  EXPECT_NE(second.indexBasedSend(0), source.indexBasedSend(0)) << "other source";
  EXPECT_NE(toSecond, toThird);
}

TEST_F(TrackSendTest, aNegativeIndexFromOutsideNeverReachesReaper) {
  source.addSendTo(second);
  const TrackSend send = source.indexBasedSend(-1);
  // Forgets the calls made so far, so that the zero counts at the end refer to the operations on
  // the negative index.
  reaper.clearCallLog();

  EXPECT_FALSE(send.isAvailable());
  EXPECT_EQ("Index based send not loadable", messageOf([&] { send.setVolume(Volume(0.5)); }));
  EXPECT_EQ("Index based send not loadable", messageOf([&] { send.name(); }));
  EXPECT_FALSE(source.sendByIndex(-1));
  EXPECT_EQ(0, reaper.callCount("CSurf_OnSendVolumeChange"));
  EXPECT_EQ(0, reaper.callCount("GetTrackSendName"));
}

TEST_F(TrackSendTest, sendsOfAGoneSourceTrackAreNotLoadable) {
  const TrackSend byTarget = source.addSendTo(second);
  const TrackSend byIndex = source.indexBasedSend(0);
  // Removing the source takes its sends along, so neither kind can be resolved, although both were
  // valid before.
  project.removeTrack(source);

  EXPECT_FALSE(byTarget.isAvailable());
  EXPECT_FALSE(byIndex.isAvailable());
  EXPECT_EQ("Target track based send not loadable", messageOf([&] { byTarget.setPan(Pan(0)); }));
  EXPECT_EQ("Index based send not loadable", messageOf([&] { byIndex.setPan(Pan(0)); }));
}

TEST_F(TrackSendTest, theSendStreamOutlivesTheTrackValueItCameFrom) {
  source.addSendTo(second);
  source.addSendTo(third);
  rx::Observable<TrackSend> sends = rx::empty<TrackSend>();
  {
    const Track copy = source;
    // The track value ends with this block while the stream lives on, so the stream must hold what
    // it needs and not refer to the track object. The sends are read after that.
    sends = copy.sends();
  }
  EXPECT_EQ(2u, collect(sends).size());
  EXPECT_EQ(1u, collect(sends.take(1)).size());
}

}  // namespace
}  // namespace kestrum
