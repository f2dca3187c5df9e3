/*
 * Checks the JSON form of targets in both directions: toJson writes a target's settings, and
 * targetFromJson picks the class by the type key and reads the rest. Round trips go through
 * serialized text and not just the object, so the text must be valid as well. Virtual tracks,
 * sends and FX are resolved against the simulated project and the announced track, which therefore
 * have to be set up before reading. The remaining tests fix the exact keys, the values that are
 * left out, how fractional numbers are cut and which errors bad input causes.
 */
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <picojson.h>

#include "kestrum/Reaper.h"
#include "tessaron/targets/ActionInvocationType.h"
#include "tessaron/targets/ActionTarget.h"
#include "tessaron/targets/FXParameterTarget.h"
#include "tessaron/targets/FxTarget.h"
#include "tessaron/targets/TargetContext.h"
#include "tessaron/targets/TargetFactories.h"
#include "tessaron/targets/TrackSelectionTarget.h"
#include "tessaron/targets/TrackSendTarget.h"
#include "tessaron/targets/TrackTarget.h"
#include "tests/targets/TargetFixture.h"

namespace tessaron {
namespace {

using kestrum::Track;

class TargetJsonTest : public TargetFixture {
 protected:
  TargetContext context() const { return TargetContext{project, containingTrack}; }

  // picojson returns an empty string on success. The check does not stop the test, so text that
  // fails to parse goes on to the get below, which needs an object.
  static picojson::object parse(const std::string& text) {
    picojson::value value;
    const std::string error = picojson::parse(value, text);
    EXPECT_EQ(error, "") << text;
    return value.get<picojson::object>();
  }

  // picojson keeps object members in a std::map, so keys come out sorted and two texts can be
  // compared directly, whatever order the settings were written in.
  static std::string text(const Target& target) { return picojson::value(target.toJson()).serialize(); }

  // Writes the target, reads the text back into a new target and returns it.
  std::unique_ptr<Target> roundTrip(const Target& target) {
    return targetFromJson(parse(text(target)), context());
  }

  // A target of another class makes the reference cast throw std::bad_cast, so a wrong type in a
  // table row fails that test at once.
  template <class T>
  static T& as(Target& target) {
    return dynamic_cast<T&>(target);
  }
};

TEST_F(TargetJsonTest, everyTargetReadsBackWhatItWrote) {
  const Track own = addTrack("own");
  const Track drums = addTrack("drums");
  // This gives drums a send at index 0, while own merely receives. The TrackSendPan row below
  // stays on own, where index 0 leads to no send, and so shows that an index survives the round
  // trip even when it does not resolve.
  drums.addSendTo(own);
  reaper.addFx(own.mediaTrack(), "ReaSynth (Cockos)");
  reaper.addFx(drums.mediaTrack(), "Stand-in Test FX", true);
  announceContainingTrack(own);
  const int actionId = 1582;

  struct Case {
    TargetType type;
    std::function<void(Target&)> configure;
  };
  const std::vector<Case> cases = {
      {TargetType::Action,
       [&](Target& t) {
         as<ActionTarget>(t).setAction(kestrum::Reaper::instance().mainSection().actionByCommandId(actionId));
         // Relative differs from the initial Trigger, so the row would fail if the reader skipped
         // the key.
         as<ActionTarget>(t).invocationType.set(ActionInvocationType::Relative);
       }},
      {TargetType::TrackVolume,
       [&](Target& t) { as<TrackTarget>(t).virtualTrack.set(makeParticularVirtualTrack(drums)); }},
      {TargetType::TrackPan, [&](Target& t) { as<TrackTarget>(t).virtualTrack.set(makeSelectedVirtualTrack()); }},
      {TargetType::TrackArm, [&](Target& t) { as<TrackTarget>(t).enableOnlyIfTrackIsSelected.set(true); }},
      {TargetType::TrackSelection, [&](Target& t) { as<TrackSelectionTarget>(t).selectExclusively.set(true); }},
      {TargetType::TrackMute,
       [&](Target& t) { as<TrackTarget>(t).virtualTrack.set(makeParticularVirtualTrack(masterTrack())); }},
      {TargetType::TrackSolo, [&](Target&) {}},
      {TargetType::TrackSendVolume,
       [&](Target& t) {
         as<TrackTarget>(t).virtualTrack.set(makeParticularVirtualTrack(drums));
         as<TrackSendTarget>(t).sendIndex.set(0);
       }},
      {TargetType::TrackSendPan, [&](Target& t) { as<TrackSendTarget>(t).sendIndex.set(0); }},
      {TargetType::MasterTempo, [&](Target&) {}},
      {TargetType::MasterPlayrate, [&](Target&) {}},
      {TargetType::FxParameter,
       [&](Target& t) {
         as<FxTarget>(t).fxIndex.set(0);
         as<FxTarget>(t).enableOnlyIfFxHasFocus.set(true);
         as<FXParameterTarget>(t).paramIndex.set(3);
       }},
      {TargetType::FxEnable,
       [&](Target& t) {
         as<TrackTarget>(t).virtualTrack.set(makeParticularVirtualTrack(drums));
         as<FxTarget>(t).isInputFx.set(true);
         as<FxTarget>(t).fxIndex.set(0);
       }},
      {TargetType::FxPreset, [&](Target& t) { as<FxTarget>(t).fxIndex.set(0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(getTargetTypeLabel(c.type));
    // The target starts with the defaults of its type and the row changes just what it wants to
    // see written. The copy must then match in three ways: type, text and equals.
    const std::unique_ptr<Target> target = createTarget(static_cast<int>(c.type), context());
    c.configure(*target);
    const std::unique_ptr<Target> read = roundTrip(*target);
    EXPECT_EQ(read->getType(), c.type);
    EXPECT_EQ(text(*read), text(*target));
    EXPECT_TRUE(read->equals(*target));
  }
}

TEST_F(TargetJsonTest, tracksAreWrittenRelativeToTheInstance) {
  const Track drums = addTrack("drums");
  const std::unique_ptr<Target> target = createTarget(static_cast<int>(TargetType::TrackVolume), context());
  auto& trackTarget = as<TrackTarget>(*target);

  const picojson::object thisJson = target->toJson();
  // Neither key present is how This is stored, so reading an object without them yields This
  // again.
  EXPECT_EQ(thisJson.count("trackGUID") + thisJson.count("trackName"), 0u) << "This writes no track";
  EXPECT_EQ(as<TrackTarget>(*roundTrip(*target)).virtualTrack.get(), makeThisVirtualTrack());

  trackTarget.virtualTrack.set(makeParticularVirtualTrack(masterTrack()));
  const picojson::object masterJson = target->toJson();
  // The master track is stored under a fixed word instead of its GUID, and without a name.
  EXPECT_EQ(masterJson.at("trackGUID").get<std::string>(), "master");
  EXPECT_EQ(masterJson.count("trackName"), 0u);
  // No containing track is announced in this test. The master track must resolve from the project
  // alone.
  EXPECT_EQ(as<TrackTarget>(*roundTrip(*target)).getTrack(), masterTrack())
      << "the master track is found before the instance knows its own track";

  trackTarget.virtualTrack.set(makeParticularVirtualTrack(drums));
  const picojson::object particularJson = target->toJson();
  EXPECT_EQ(particularJson.at("trackGUID").get<std::string>(), drums.guid());
  EXPECT_EQ(particularJson.at("trackName").get<std::string>(), "drums");

  const std::unique_ptr<Target> selected = targetFromJson(
      parse(R"({"type": 2, "trackGUID": "selected", "trackName": "drums"})"), context());
  EXPECT_EQ(as<TrackTarget>(*selected).virtualTrack.get(), makeSelectedVirtualTrack()) << "the name is ignored";
}

TEST_F(TargetJsonTest, aTargetWhoseTrackIsGoneStillWritesItsGuid) {
  const Track gone = addTrack("gone");
  const std::unique_ptr<Target> target = createTarget(static_cast<int>(TargetType::TrackMute), context());
  reaper.removeTrack(gone.mediaTrack());
  // The target learns of the track only after REAPER lost it, as when a removal was never reported.
  as<TrackTarget>(*target).virtualTrack.set(makeParticularVirtualTrack(gone));

  const picojson::object json = target->toJson();
  // The track object still knows its GUID after REAPER lost the track, but there is no name left
  // to ask for, so that key is dropped instead of the whole write failing.
  EXPECT_EQ(json.at("trackGUID").get<std::string>(), gone.guid());
  EXPECT_EQ(json.count("trackName"), 0u);
  EXPECT_EQ(parse(text(*target)), json) << "valid JSON text";
}

TEST_F(TargetJsonTest, actionTargetsWriteTheirActionByNameAndTheInvocationType) {
  const std::unique_ptr<Target> target = createTarget(static_cast<int>(TargetType::Action), context());
  EXPECT_EQ(text(*target), R"({"invocationType":0,"type":0})") << "no action";

  // The two keys contradict each other on purpose: invokeRelative asks for Relative,
  // invocationType 0 means Trigger. The older-looking boolean counts only when invocationType is
  // absent, as the next object shows. The command name is a string even when it holds a number.
  const std::unique_ptr<Target> read = targetFromJson(
      parse(R"({"type": 0, "commandName": "1582", "invokeRelative": true, "invocationType": 0})"), context());
  EXPECT_EQ(as<ActionTarget>(*read).invocationType.get(), ActionInvocationType::Trigger) << "invocationType wins";
  EXPECT_EQ(as<ActionTarget>(*read).commandId.get(), 1582);
  const std::unique_ptr<Target> relative =
      targetFromJson(parse(R"({"type": 0, "invokeRelative": true})"), context());
  EXPECT_EQ(as<ActionTarget>(*relative).invocationType.get(), ActionInvocationType::Relative);
}

TEST_F(TargetJsonTest, fxIndexesAreWrittenOnlyWhenChosenAndReadTruncated) {
  const std::unique_ptr<Target> target = createDefaultTarget(context());
  // The default target has fxIndex -1, which is left out, while paramIndex 0 is a real choice and
  // is written.
  EXPECT_EQ(text(*target),
            R"({"enableOnlyIfFxHasFocus":false,"enableOnlyIfTrackIsSelected":false,"isInputFx":false,)"
            R"("paramIndex":0,"type":1})");
  const std::unique_ptr<Target> positive = targetFromJson(parse(R"({"type": 1, "fxIndex": 2.7})"), context());
  EXPECT_EQ(as<FxTarget>(*positive).fxIndex.get(), 2);
  const std::unique_ptr<Target> negative = targetFromJson(parse(R"({"type": 12, "fxIndex": -0.5})"), context());
  // Truncation goes toward zero, so -0.5 becomes 0, the first FX. Rounding down would give -1 and
  // turn the setting into no FX.
  EXPECT_EQ(as<FxTarget>(*negative).fxIndex.get(), 0);
}

TEST_F(TargetJsonTest, malformedObjectsFailWithTheirText) {
  struct Case {
    std::string json;
    std::string error;
  };
  // Valid ids end at 13, so 14 is the first one rejected, and the last row gets past the type
  // check to fail on its flag. 1e300 does not fit an int, so the range has to be checked on the
  // double before it is converted. Booleans, numbers and strings are not converted into each
  // other: 0 and 1 are no flags and "0" is no index.
  const std::vector<Case> cases = {
      {R"({})", "invalid map<K, T> key"},
      {R"({"type": "2"})", "wrong type"},
      {R"({"type": 14})", "target type out of range"},
      {R"({"type": -1})", "target type out of range"},
      {R"({"type": 1e300})", "target type out of range"},
      {R"({"type": 2, "enableOnlyIfTrackIsSelected": 1})", "wrong type"},
      {R"({"type": 2, "trackGUID": 5})", "wrong type"},
      {R"({"type": 3, "sendIndex": "0"})", "wrong type"},
      {R"({"type": 0, "commandName": 1582})", "wrong type"},
      {R"({"type": 1, "fxIndex": true})", "wrong type"},
      {R"({"type": 1, "paramIndex": "3"})", "wrong type"},
      {R"({"type": 13, "isInputFx": 0})", "wrong type"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    try {
      targetFromJson(parse(c.json), context());
      // ADD_FAILURE records the failure without throwing, so the handler below does not swallow
      // it.
      ADD_FAILURE() << "no failure";
    } catch (const std::exception& e) {
      EXPECT_EQ(std::string(e.what()), c.error);
    }
  }
}

TEST_F(TargetJsonTest, typesAreTruncatedAndExtraKeysIgnored) {
  EXPECT_EQ(targetFromJson(parse(R"({"type": 2.9})"), context())->getType(), TargetType::TrackVolume);
  const std::unique_ptr<Target> tempo = targetFromJson(parse(R"({"type": 10, "trackGUID": "master"})"), context());
  EXPECT_EQ(text(*tempo), R"({"type":10})");
}

}  // namespace
}  // namespace tessaron
