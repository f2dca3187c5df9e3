/*
 * Checks parameters as values: their type numbers, equality, cloning and the track they belong to.
 * The fixture builds one list with an object of each class about the same track, and two tests
 * walk it by position, so the order of that list and of the expected numbers must stay in step.
 * Comparing with the operators works across classes, while equals accepts its own class alone.
 */
#include "kestrum/TrackParameter.h"

#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>
#include <vector>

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

class TrackParameterTest : public SimulatedReaper {
 protected:
  void SetUp() override {
    SimulatedReaper::SetUp();
    project = Project(reaper.currentProject());
    a = project.addTrack();
    b = project.addTrack();
  }

  // Placeholders until SetUp assigns real values. Members are initialised in the order of
  // declaration and both tracks take the project, so it has to come first.
  Project project{nullptr};
  Track a{project, ""};
  Track b{project, ""};

  // One parameter of every class this file covers, all about track a (sends: from a to b).
  std::vector<std::unique_ptr<Parameter>> oneOfEachAboutA() const {
    std::vector<std::unique_ptr<Parameter>> parameters;
    parameters.push_back(std::make_unique<TrackVolume>(a));
    parameters.push_back(std::make_unique<TrackSendVolume>(a.sendByTargetTrack(b)));
    parameters.push_back(std::make_unique<TrackPan>(a));
    parameters.push_back(std::make_unique<TrackArm>(a));
    parameters.push_back(std::make_unique<TrackSelection>(a));
    parameters.push_back(std::make_unique<TrackMute>(a));
    parameters.push_back(std::make_unique<TrackSolo>(a));
    parameters.push_back(std::make_unique<TrackSendPan>(a.sendByTargetTrack(b)));
    parameters.push_back(std::make_unique<MasterTempo>());
    parameters.push_back(std::make_unique<MasterPlayrate>());
    return parameters;
  }
};

TEST_F(TrackParameterTest, eachClassHasItsFixedTypeNumber) {
  // The numbers are not consecutive: 3 is left out. Those below 10 belong to track parameters; 10
  // and 11 are tempo and play rate.
  const std::vector<int> expected = {1, 2, 4, 5, 6, 7, 8, 9, 10, 11};
  const auto parameters = oneOfEachAboutA();
  // Stops the test on a mismatch, because the loop uses one index for both lists.
  ASSERT_EQ(expected.size(), parameters.size());
  for (std::size_t i = 0; i < parameters.size(); i++) {
    EXPECT_EQ(expected[i], static_cast<int>(parameters[i]->parameterType()));
    EXPECT_EQ(expected[i] < 10, parameters[i]->isTrackParameter()) << "type " << expected[i];
  }
}

TEST_F(TrackParameterTest, parametersAreEqualOnlyWithinTheirClass) {
  const auto left = oneOfEachAboutA();
  const auto right = oneOfEachAboutA();
  for (std::size_t i = 0; i < left.size(); i++) {
    for (std::size_t j = 0; j < right.size(); j++) {
      // Of the 100 pairs, the 10 with the same position must be equal and the other 90 must
      // differ, even though most of them concern the same track.
      EXPECT_EQ(i == j, *left[i] == *right[j]) << typeid(*left[i]).name() << " vs " << typeid(*right[j]).name();
    }
    EXPECT_TRUE(*left[i] == *left[i]->clone()) << "a clone equals its original";
  }
}

TEST_F(TrackParameterTest, parametersOfOtherTracksOrSendsDiffer) {
  EXPECT_TRUE(TrackVolume(a) != TrackVolume(b));
  EXPECT_TRUE(TrackVolume(a) == TrackVolume(project.trackByGuid(a.guid())));
  EXPECT_TRUE(TrackSendVolume(a.sendByTargetTrack(b)) != TrackSendVolume(b.sendByTargetTrack(a)));
  // The left send knows its target alone and the right one comes from adding it; the common source
  // and target make them equal.
  EXPECT_TRUE(TrackSendPan(a.sendByTargetTrack(b)) == TrackSendPan(a.addSendTo(b)));
}

TEST_F(TrackParameterTest, aSendParameterBelongsToTheSourceTrack) {
  const TrackSendVolume volume(a.sendByTargetTrack(b));
  EXPECT_EQ(a, volume.track());
  EXPECT_EQ(a.sendByTargetTrack(b), volume.trackSend());

  const std::unique_ptr<Parameter> pan = TrackSendPan(a.sendByTargetTrack(b)).clone();
  EXPECT_EQ(a, dynamic_cast<const TrackParameter&>(*pan).track());
  EXPECT_EQ(b, TrackSolo(b).track());
}

TEST_F(TrackParameterTest, equalsRefusesAnObjectOfAnotherClass) {
  // The operators answer false for objects of different classes; equals skips that check and casts
  // its argument, so the caller must make sure of the class first.
  EXPECT_THROW(TrackVolume(a).equals(TrackPan(a)), std::bad_cast);
  EXPECT_THROW(MasterTempo().equals(MasterPlayrate()), std::bad_cast);
}

}  // namespace
}  // namespace kestrum
