/*
 * Checks that a mapping's JSON form carries its settings there and back, along both ways of
 * reading it: updateFromJson on an existing mapping and createFromJson, which builds a mapping
 * whole. Most tests put the same JSON through both and compare the serialized text, so the two
 * ways must agree in results and in failure texts. Further tests cover what the text alone does
 * not show: that a mapping built whole is connected for feedback, that it gets a fitting mode if
 * none is given, and that a malformed object leaves an existing mapping as it was.
 */
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <picojson.h>

#include "kestrum/Track.h"
#include "tessaron/model/AbsoluteMode.h"
#include "tessaron/model/CCValueSource.h"
#include "tessaron/model/Mapping.h"
#include "tessaron/model/RelativeMode.h"
#include "tessaron/targets/TrackVolumeTarget.h"
#include "tessaron/targets/VirtualTrack.h"
#include "tests/model/MappingFixture.h"

namespace tessaron {
namespace {

class MappingJsonTest : public MappingFixture {
 protected:
  // The result is held by the caller and not in `mapping`, so the fixture's relay passes it no
  // events from REAPER.
  std::shared_ptr<Mapping> defaultMapping(const std::string& name = "7") {
    return Mapping::createDefault(owner.createTargetContext(), owner, name);
  }

  static picojson::object parse(const std::string& text) {
    picojson::value value;
    const std::string error = picojson::parse(value, text);
    // picojson returns an empty string on success. This is an EXPECT because the ASSERT macros
    // return without a value and cannot be used in a function that returns one.
    EXPECT_EQ(error, "") << text;
    return value.get<picojson::object>();
  }

  // picojson keeps object members in a sorted map, so equal settings give equal text whatever
  // order they were written in.
  static std::string text(const Mapping& m) { return picojson::value(m.toJson()).serialize(); }
};

TEST_F(MappingJsonTest, anEmptyObjectLeavesTheDefaults) {
  const std::shared_ptr<Mapping> read = defaultMapping();
  // Whatever the defaults are, they are taken from the mapping itself, so the comparison holds
  // even if a default changes; the type checks below then name the most important ones.
  const std::string before = text(*read);
  read->updateFromJson(picojson::object());
  EXPECT_EQ(text(*read), before);
  EXPECT_EQ(read->name.get(), "7");
  EXPECT_EQ(read->source.get()->getType(), SourceType::CcValue);
  EXPECT_EQ(read->mode.get()->getType(), ModeType::Absolute);
  EXPECT_EQ(read->target.get()->getType(), TargetType::FxParameter);

  const std::shared_ptr<Mapping> built =
      Mapping::createFromJson(owner.createTargetContext(), owner, picojson::object(), "7");
  EXPECT_EQ(text(*built), before) << "built whole";
}

TEST_F(MappingJsonTest, aWrittenMappingReadsBackWithTheSameSettings) {
  // The target refers to "drums" while the containing track is "own", so the written track and the
  // owner's track are not the same one.
  const kestrum::Track track(reaper.addTrack("drums"), reaper.currentProject());
  owner.containingTrack.onNext(kestrum::Track(reaper.addTrack("own"), reaper.currentProject()));
  auto mode = std::make_unique<RelativeMode>();
  mode->maxStepSize.set(0.2);
  mode->minStepSize.set(0.05);
  mode->rotateIsEnabled.set(true);
  mode->reverseIsEnabled.set(true);
  auto target = std::make_unique<TrackVolumeTarget>(owner.containingTrack, owner.project);
  target->virtualTrack.set(makeParticularVirtualTrack(track));
  target->enableOnlyIfTrackIsSelected.set(true);
  // The two flags differ: control is off and feedback is on, so swapping them while writing or
  // reading would not go unnoticed.
  mapping = Mapping::create(owner.createTargetContext(), owner,
                            std::make_unique<CCValueSource>(owner, 3, 9, SourceCharacter::Encoder2),
                            std::move(mode), std::move(target), false, true, "Volume");

  // Through the text, as a saved project or the clipboard carries it.
  const std::string written = text(*mapping);
  const std::shared_ptr<Mapping> read = defaultMapping();
  read->updateFromJson(parse(written));
  // Equal text shows that nothing written was lost on reading; equals() then compares the live
  // source and target objects as well.
  EXPECT_EQ(text(*read), written);
  EXPECT_TRUE(read->source.get()->equals(*mapping->source.get()));
  EXPECT_TRUE(read->target.get()->equals(*mapping->target.get()));
  EXPECT_EQ(read->mode.get()->getType(), ModeType::Relative);
  EXPECT_FALSE(read->controlIsEnabled.get());
  EXPECT_EQ(read->name.get(), "Volume");

  const std::shared_ptr<Mapping> built = Mapping::createFromJson(owner.createTargetContext(), owner, parse(written), "1");
  EXPECT_EQ(text(*built), written) << "built whole";
}

// A mapping read from a saved state is built whole; it must still be wired like one whose target was replaced:
// feedback of the current value (through its own mode, not the default one) and of every later change.
TEST_F(MappingJsonTest, aMappingBuiltWholeSendsFeedbackThroughItsOwnMode) {
  const kestrum::Track own(reaper.addTrack("own"), reaper.currentProject());
  reaper.setTrackVolume(own.mediaTrack(), 1.0);
  owner.containingTrack.onNext(own);
  auto reversed = std::make_unique<AbsoluteMode>();
  reversed->reverseIsEnabled.set(true);
  // This mapping is a temporary that is gone at the end of the statement; just its text is kept.
  const std::string written =
      text(*Mapping::create(owner.createTargetContext(), owner, std::make_unique<CCValueSource>(owner, 0, 7),
                            std::move(reversed), std::make_unique<TrackVolumeTarget>(owner.containingTrack, owner.project),
                            true, true, "Volume"));
  // The mapping that was written must have sent nothing, otherwise the counts below would include
  // its feedback.
  ASSERT_TRUE(owner.getFeedback().empty());

  // It has to be stored in `mapping`: the relay forwards REAPER's events to the target of that
  // mapping alone, and the later volume change depends on it.
  mapping = Mapping::createFromJson(owner.createTargetContext(), owner, parse(written), "1");
  const double volume = mapping->target.get()->getCurrentValue();
  ASSERT_EQ(owner.getFeedback().size(), 1u);
  // The reversed mode sends 1 minus the value, scaled to 0..127. A value of 0.75 would give 0.25 *
  // 127 = 31.75, rounded to 32; through a mode that is not reversed it would be 95.
  EXPECT_EQ(owner.getFeedback()[0].getMessages()[0].dataByte2(), static_cast<int>(std::lround((1 - volume) * 127)));

  reaper.setTrackVolume(own.mediaTrack(), 0.25);
  // Target value changes are handled on the main-thread run loop, so the second message appears
  // after a cycle has run.
  reaper.runMainLoopCycle();
  ASSERT_EQ(owner.getFeedback().size(), 2u) << "a later volume change";
  EXPECT_EQ(owner.getFeedback()[1].getMessages()[0].dataByte2(),
            static_cast<int>(std::lround((1 - mapping->target.get()->getCurrentValue()) * 127)));

  owner.clearFeedback();
  owner.feedbackAllowed = false;
  const std::shared_ptr<Mapping> silent = Mapping::createFromJson(owner.createTargetContext(), owner, parse(written), "1");
  EXPECT_TRUE(owner.getFeedback().empty()) << "the instance allows no feedback";
}

// Without a mode the mode is chosen as a replaced source would choose it, unless a state is loading.
TEST_F(MappingJsonTest, aMappingBuiltWholeWithoutAModeGetsOneThatFits) {
  // An object with nothing but an encoder source; the absent "mode" member is what leaves the
  // choice open.
  const std::string encoder =
      R"({"source": )" +
      picojson::value(CCValueSource(owner, 0, 1, SourceCharacter::Encoder1).toJson()).serialize() + "}";
  EXPECT_EQ(Mapping::createFromJson(owner.createTargetContext(), owner, parse(encoder), "1")->mode.get()->getType(),
            ModeType::Relative);
  // While a state loads, the same object keeps the default absolute mode, although an encoder
  // would otherwise get a relative one.
  owner.loadingState = true;
  EXPECT_EQ(Mapping::createFromJson(owner.createTargetContext(), owner, parse(encoder), "1")->mode.get()->getType(),
            ModeType::Absolute);
}

TEST_F(MappingJsonTest, malformedObjectsFailWithTheirTextAndChangeNothing) {
  // Written without the outer braces so that the rows below can put it in front of a faulty
  // member.
  const std::string validSource = R"("source": )" + picojson::value(CCValueSource(owner, 5, 1).toJson()).serialize();
  struct Case {
    std::string json;
    std::string error;
  };
  // The expected text also tells how far reading got. Mode type 0 passes the range check and fails
  // on a member it lacks, whereas 3 and -1 are refused by the check itself.
  const std::vector<Case> cases = {
      {R"({"controlIsEnabled": "yes"})", "wrong type"},
      {R"({"feedbackIsEnabled": 1})", "wrong type"},
      {R"({"name": 3})", "wrong type"},
      {R"({"source": 5})", "wrong type"},
      {R"({"mode": {"type": 3, "minTargetValue": 0, "maxTargetValue": 1}})", "mode type out of range"},
      {R"({"mode": {"type": -1, "minTargetValue": 0, "maxTargetValue": 1}})", "mode type out of range"},
      {R"({"mode": {"type": 0, "minTargetValue": 0, "maxTargetValue": 1}})", "invalid map<K, T> key"},
      {R"({"target": {}})", "invalid map<K, T> key"},
      {R"({"target": {"type": "1"}})", "wrong type"},
      {R"({"target": {"type": 14}})", "target type out of range"},
      {R"({"target": {"type": -1}})", "target type out of range"},
      // A good source before a bad part is not applied either.
      {"{" + validSource + R"(, "target": {"type": 2, "trackGUID": 7}})", "wrong type"},
      {"{" + validSource + R"(, "name": "x", "mode": {"type": 1, "minTargetValue": 0, "maxTargetValue": 1,
          "reverseIsEnabled": false, "minStepSize": 0.1, "maxStepSize": 0.2}})",
       "invalid map<K, T> key"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    // Each case starts from a fresh default mapping, so a change left behind by one row cannot
    // hide in the next.
    const std::shared_ptr<Mapping> read = defaultMapping();
    const std::string before = text(*read);
    try {
      read->updateFromJson(parse(c.json));
      ADD_FAILURE() << "no failure";
    } catch (const std::exception& e) {
      EXPECT_EQ(std::string(e.what()), c.error);
    }
    // This holds only if every part is read before the first one is applied. Applying the source
    // at once and then failing on the target would leave a half-updated mapping.
    EXPECT_EQ(text(*read), before);
    try {
      Mapping::createFromJson(owner.createTargetContext(), owner, parse(c.json), "1");
      ADD_FAILURE() << "no failure built whole";
    } catch (const std::exception& e) {
      EXPECT_EQ(std::string(e.what()), c.error) << "built whole";
    }
  }
}

}  // namespace
}  // namespace tessaron
