/*
 * Builds one object of each of fourteen parameter classes and compares them by position in a list.
 * The fixture first makes a track with a send and an FX, and everyClassOf then creates the
 * parameters from that track. This order matters, because everyClassOf dereferences the first FX
 * and takes the value of the first send without a check. The tests compare two lists of one track,
 * two lists of different tracks, and finally the FX parameters by themselves.
 */
#include "kestrum/Parameter.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "kestrum/Action.h"
#include "kestrum/FxChain.h"
#include "kestrum/FxEnable.h"
#include "kestrum/FxParameter.h"
#include "kestrum/FxPreset.h"
#include "kestrum/MasterPlayrate.h"
#include "kestrum/MasterTempo.h"
#include "kestrum/Project.h"
#include "kestrum/TrackArm.h"
#include "kestrum/TrackMute.h"
#include "kestrum/TrackPan.h"
#include "kestrum/TrackSelection.h"
#include "kestrum/TrackSendPan.h"
#include "kestrum/TrackSendVolume.h"
#include "kestrum/TrackSolo.h"
#include "kestrum/TrackVolume.h"
#include "tests/support/reaper/SimulatedReaper.h"

namespace kestrum {
namespace {

// One parameter of every class, all of the same track (and its first FX), plus the same classes for a second track.
class ParameterEqualityTest : public SimulatedReaper {
 protected:
  // The position of each object has to match the numeric value of its parameterType, for example
  // Action at 3 and MasterTempo at 10. The tests rely on this order: one compares index and type,
  // another picks out 3, 10 and 11 by number.
  std::vector<std::unique_ptr<Parameter>> everyClassOf(const Track& track) {
    const Fx fx = *FxChain(track, false).firstFx();
    const TrackSend send = track.sendByIndex(0).value();
    std::vector<std::unique_ptr<Parameter>> parameters;
    parameters.push_back(std::make_unique<FxParameter>(fx, 0));
    parameters.push_back(std::make_unique<TrackVolume>(track));
    parameters.push_back(std::make_unique<TrackSendVolume>(send));
    parameters.push_back(std::make_unique<Action>(Section(SectionFromUniqueID(0)), 6));
    parameters.push_back(std::make_unique<TrackPan>(track));
    parameters.push_back(std::make_unique<TrackArm>(track));
    parameters.push_back(std::make_unique<TrackSelection>(track));
    parameters.push_back(std::make_unique<TrackMute>(track));
    parameters.push_back(std::make_unique<TrackSolo>(track));
    parameters.push_back(std::make_unique<TrackSendPan>(send));
    parameters.push_back(std::make_unique<MasterTempo>());
    parameters.push_back(std::make_unique<MasterPlayrate>());
    parameters.push_back(std::make_unique<FxEnable>(fx));
    parameters.push_back(std::make_unique<FxPreset>(fx));
    return parameters;
  }

  // Each call adds two tracks to the current project, since the send needs a target, and returns
  // the one that has the send and the FX.
  Track trackWithFxAndSend() {
    const Project project(reaper.currentProject());
    const Track track = project.addTrack();
    track.addSendTo(project.addTrack());
    FxChain(track, false).addFxByOriginalName("ReaControlMIDI (Cockos)");
    return track;
  }
};

TEST_F(ParameterEqualityTest, eachClassHasItsTypeAndEqualsOnlyItself) {
  const Track track = trackWithFxAndSend();
  const std::vector<std::unique_ptr<Parameter>> a = everyClassOf(track);
  // Built separately from the first list, so that equality must come from what the objects hold
  // and not from their addresses.
  const std::vector<std::unique_ptr<Parameter>> b = everyClassOf(track);
  ASSERT_EQ(14u, a.size());
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(static_cast<int>(i), static_cast<int>(a[i]->parameterType()));
    for (size_t k = 0; k < b.size(); ++k) {
      // Different classes compare unequal without reaching equals (which would fail its cast).
      EXPECT_EQ(i == k, *a[i] == *b[k]) << i << " vs " << k;
    }
    EXPECT_EQ(*a[i], *a[i]->clone()) << i;
  }
}

TEST_F(ParameterEqualityTest, trackAndFxParametersDifferForAnotherTrack) {
  const Track first = trackWithFxAndSend();
  const Track second = trackWithFxAndSend();
  const std::vector<std::unique_ptr<Parameter>> a = everyClassOf(first);
  const std::vector<std::unique_ptr<Parameter>> b = everyClassOf(second);
  for (size_t i = 0; i < a.size(); ++i) {
    // These three are built without the track, so they stay equal across both lists, while the
    // other eleven must differ.
    const bool holdsNothingOfTheTrack = i == 3 || i == 10 || i == 11;  // Action, MasterTempo, MasterPlayrate
    EXPECT_EQ(holdsNothingOfTheTrack, *a[i] == *b[i]) << i;
    EXPECT_EQ(!holdsNothingOfTheTrack, a[i]->isTrackParameter()) << i;
    // The check comes before the downcast because static_cast does not verify the class at run
    // time.
    if (a[i]->isTrackParameter()) {
      EXPECT_EQ(first, static_cast<const TrackParameter&>(*a[i]).track()) << i;
    }
  }
}

TEST_F(ParameterEqualityTest, fxParametersHoldTheirFx) {
  const Track track = trackWithFxAndSend();
  const Fx fx = *FxChain(track, false).firstFx();
  EXPECT_EQ(fx, FxEnable(fx).fx());
  EXPECT_EQ(fx, FxPreset(fx).fx());
  // The same FX reached by its index instead of through firstFx must still give an equal
  // parameter.
  EXPECT_EQ(FxEnable(fx), FxEnable(FxChain(track, false).fxByIndexUnchecked(0)));
  // Compared as Parameter references, two different classes are simply unequal. Calling equals
  // directly, as below, skips that type comparison and ends in std::bad_cast.
  EXPECT_NE(static_cast<const Parameter&>(FxEnable(fx)), static_cast<const Parameter&>(FxPreset(fx)));
  EXPECT_THROW(FxEnable(fx).equals(FxPreset(fx)), std::bad_cast);
}

}  // namespace
}  // namespace kestrum
