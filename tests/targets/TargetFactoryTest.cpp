/*
 * Checks the ways a target comes into being: from a type id, as the default of a new mapping, from
 * a parameter the user touched and from an action that ran during learning. The factories get a
 * context of the project and the containing-track subject. What that subject holds at the time of
 * the call decides whether a touched track becomes This or Particular, so tests announce the track
 * before they create targets. Results come back as the base class and are cast down to look at
 * their settings.
 */
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kestrum/Action.h"
#include "kestrum/Fx.h"
#include "kestrum/FxChain.h"
#include "kestrum/FxEnable.h"
#include "kestrum/FxParameter.h"
#include "kestrum/FxPreset.h"
#include "kestrum/MasterPlayrate.h"
#include "kestrum/MasterTempo.h"
#include "kestrum/Reaper.h"
#include "kestrum/TrackArm.h"
#include "kestrum/TrackMute.h"
#include "kestrum/TrackPan.h"
#include "kestrum/TrackSelection.h"
#include "kestrum/TrackSendPan.h"
#include "kestrum/TrackSendVolume.h"
#include "kestrum/TrackSolo.h"
#include "kestrum/TrackVolume.h"
#include "tessaron/model/AliveToken.h"
#include "tessaron/targets/ActionTarget.h"
#include "tessaron/targets/FXParameterTarget.h"
#include "tessaron/targets/FxTarget.h"
#include "tessaron/targets/TargetContext.h"
#include "tessaron/targets/TargetFactories.h"
#include "tessaron/targets/TrackSendTarget.h"
#include "tessaron/targets/TrackTarget.h"
#include "tests/targets/TargetFixture.h"

namespace tessaron {
namespace {

using kestrum::Track;

class TargetFactoryTest : public TargetFixture {
 protected:
  // The context is built anew for each call but refers to the fixture's one subject, so a track
  // announced earlier in the test is seen.
  TargetContext context() const { return TargetContext{project, containingTrack}; }
};

TEST_F(TargetFactoryTest, eachTypeIdGivesItsClassAndOtherIdsNone) {
  // Ids run without gaps from 0 to targetTypeCount - 1 and equal the TargetType values, so a new
  // type must be added at the end of the range and counted. One id past either end gives null.
  for (int id = 0; id < targetTypeCount; ++id) {
    const std::unique_ptr<Target> target = createTarget(id, context());
    ASSERT_NE(target, nullptr) << id;
    EXPECT_EQ(static_cast<int>(target->getType()), id);
  }
  EXPECT_EQ(instantiateTarget(targetTypeCount, context()), nullptr);
  EXPECT_EQ(instantiateTarget(-1, context()), nullptr);
}

TEST_F(TargetFactoryTest, aNewMappingsTargetIsAnFxParameterTargetOnTheInstancesTrackWithNoFx) {
  const std::unique_ptr<Target> target = createDefaultTarget(context());
  // A cast to a reference throws std::bad_cast for a wrong class, which fails the test here
  // instead of leaving a null pointer to dereference.
  const auto& fxParameterTarget = dynamic_cast<const FXParameterTarget&>(*target);
  EXPECT_EQ(fxParameterTarget.virtualTrack.get(), makeThisVirtualTrack());
  EXPECT_FALSE(fxParameterTarget.enableOnlyIfTrackIsSelected.get());
  // -1 stands for no FX chosen, whereas the parameter index below starts at a real position, 0.
  EXPECT_EQ(fxParameterTarget.fxIndex.get(), -1);
  EXPECT_FALSE(fxParameterTarget.isInputFx.get());
  EXPECT_FALSE(fxParameterTarget.enableOnlyIfFxHasFocus.get());
  EXPECT_EQ(fxParameterTarget.paramIndex.get(), 0);
}

TEST_F(TargetFactoryTest, aTouchedParameterGivesTheTargetOfItsKindOnItsTrack) {
  const Track own = addTrack("own");
  const Track other = addTrack("other");
  announceContainingTrack(own);
  // The send leaves from other and arrives at own. A send target belongs to the sending track,
  // which is why the send rows below expect other and a Particular track although own takes part.
  const kestrum::TrackSend send = other.addSendTo(own);
  const kestrum::Action action = kestrum::Reaper::instance().mainSection().actionByCommandId(1582);
  reaper.addFx(other.mediaTrack(), "ReaSynth (Cockos)");
  // The last argument puts this FX on the input chain. Both chains count from 0, so synth and
  // inputFx share index 0 on the same track and can be told apart only by the chain.
  reaper.addFx(other.mediaTrack(), "Stand-in Test FX", true);
  const kestrum::Fx synth = *kestrum::FxChain(other, false).fxByIndex(0);
  const kestrum::Fx inputFx = *kestrum::FxChain(other, true).fxByIndex(0);

  struct Case {
    std::string parameter;
    // Parameters are made inside the loop through this function, because the table holds one row
    // type while the parameter classes differ. The lambdas capture the locals above by reference
    // and must not outlive the test body.
    std::function<std::unique_ptr<kestrum::Parameter>()> make;
    TargetType type;
    boost::optional<Track> track;  // the resolved track of a track-bound target
  };
  const std::vector<Case> cases = {
      {"TrackVolume", [&] { return std::make_unique<kestrum::TrackVolume>(own); }, TargetType::TrackVolume, own},
      {"TrackPan", [&] { return std::make_unique<kestrum::TrackPan>(other); }, TargetType::TrackPan, other},
      {"TrackArm", [&] { return std::make_unique<kestrum::TrackArm>(other); }, TargetType::TrackArm, other},
      {"TrackSelection", [&] { return std::make_unique<kestrum::TrackSelection>(other); },
       TargetType::TrackSelection, other},
      {"TrackMute", [&] { return std::make_unique<kestrum::TrackMute>(other); }, TargetType::TrackMute, other},
      {"TrackSolo", [&] { return std::make_unique<kestrum::TrackSolo>(other); }, TargetType::TrackSolo, other},
      {"TrackSendVolume", [&] { return std::make_unique<kestrum::TrackSendVolume>(send); },
       TargetType::TrackSendVolume, other},
      {"TrackSendPan", [&] { return std::make_unique<kestrum::TrackSendPan>(send); }, TargetType::TrackSendPan,
       other},
      {"Action", [&] { return std::make_unique<kestrum::Action>(action); }, TargetType::Action, boost::none},
      {"MasterTempo", [] { return std::make_unique<kestrum::MasterTempo>(); }, TargetType::MasterTempo,
       boost::none},
      {"MasterPlayrate", [] { return std::make_unique<kestrum::MasterPlayrate>(); }, TargetType::MasterPlayrate,
       boost::none},
      {"FxParameter", [&] { return std::make_unique<kestrum::FxParameter>(synth, 2); }, TargetType::FxParameter,
       other},
      {"FxEnable", [&] { return std::make_unique<kestrum::FxEnable>(inputFx); }, TargetType::FxEnable, other},
      {"FxPreset", [&] { return std::make_unique<kestrum::FxPreset>(synth); }, TargetType::FxPreset, other},
  };
  // The checks after the type depend on the class of the target that came out. Pointer casts give
  // null for the other classes, so a row passes through those blocks that fit it; the FxParameter
  // row, for example, goes through the track, the FX and the parameter index checks.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parameter);
    const std::unique_ptr<kestrum::Parameter> parameter = c.make();
    const std::unique_ptr<Target> target = createTargetFromParameter(*parameter, context());
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->getType(), c.type);
    if (c.track) {
      const auto& trackTarget = dynamic_cast<const TrackTarget&>(*target);
      EXPECT_EQ(trackTarget.getTrack(), c.track);
      // Only the TrackVolume row uses the announced track and expects This, which follows the
      // instance. The other track-bound rows must name their track.
      EXPECT_EQ(trackTarget.virtualTrack.get().getKind(),
                *c.track == own ? VirtualTrackKind::This : VirtualTrackKind::Particular);
    }
    if (const auto* sendTarget = dynamic_cast<const TrackSendTarget*>(target.get())) {
      EXPECT_EQ(sendTarget->sendIndex.get(), send.index());
    }
    if (const auto* fxTarget = dynamic_cast<const FxTarget*>(target.get())) {
      // FxEnable is the row made from the input FX, so it also proves that the chain is taken
      // over: the same index on the normal chain would resolve to synth.
      EXPECT_EQ(fxTarget->getFx(), c.parameter == "FxEnable" ? inputFx : synth);
    }
    if (const auto* parameterTarget = dynamic_cast<const FXParameterTarget*>(target.get())) {
      EXPECT_EQ(parameterTarget->paramIndex.get(), 2);
    }
    if (const auto* actionTarget = dynamic_cast<const ActionTarget*>(target.get())) {
      EXPECT_EQ(actionTarget->commandId.get(), 1582);
    }
  }
}

TEST_F(TargetFactoryTest, aTrackBoundParameterNeedsTheInstancesTrack) {
  const Track track = addTrack("t");
  // No track has been announced, so the subject still holds none. The explicit try block, unlike
  // EXPECT_THROW, lets the test compare the message as well.
  try {
    createTargetFromParameter(kestrum::TrackVolume(track), context());
    ADD_FAILURE() << "no failure";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "Method called when project not available yet");
  }
  EXPECT_NE(createTargetFromParameter(kestrum::MasterTempo(), context()), nullptr) << "not track-bound";
}

TEST_F(TargetFactoryTest, anActionRunWhileLearningGivesAnActionTargetOnlyWhileTheInstanceLives) {
  const kestrum::Action action = kestrum::Reaper::instance().mainSection().actionByCommandId(1582);
  auto instanceToken = std::make_unique<AliveToken>();
  const AliveToken share = instanceToken->acquire();

  const std::unique_ptr<Target> target = createActionTargetFromAction(share, context(), action);
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(dynamic_cast<const ActionTarget&>(*target).commandId.get(), 1582);

  // Destroying the instance's token is what ends the life that share reports. The share itself
  // stays a valid object, so a late callback can still ask it and gets null instead of a target.
  instanceToken.reset();
  EXPECT_EQ(createActionTargetFromAction(share, context(), action), nullptr);
}

}  // namespace
}  // namespace tessaron
