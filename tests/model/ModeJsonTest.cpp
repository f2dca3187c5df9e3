/*
 * Checks how the three kinds of mode are written to JSON and read back, including absent keys,
 * values out of range and malformed input. JSON texts pass through parseObject to modeFromJson,
 * which picks the class by the type number and lets the mode take over its settings. Whole modes
 * are compared by their serialized text, so a difference in any written setting shows. That works
 * because a picojson object is a sorted map, which makes the order of the keys fixed.
 */
#include <memory>
#include <set>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>
#include <picojson.h>

#include "tessaron/model/AbsoluteMode.h"
#include "tessaron/model/ModeFactories.h"
#include "tessaron/model/RelativeMode.h"
#include "tessaron/model/ToggleMode.h"

namespace tessaron {
namespace {

// Throws when the text is no JSON object, so that a typing mistake in a test is not taken for a
// mode that fails to load. picojson reports a syntax error through the returned string, which is
// empty on success.
picojson::object parseObject(const std::string& text) {
  picojson::value value;
  const std::string error = picojson::parse(value, text);
  if (!error.empty() || !value.is<picojson::object>()) {
    throw std::logic_error("bad test JSON: " + text);
  }
  return value.get<picojson::object>();
}

std::string serialize(const Mode& mode) { return picojson::value(mode.toJson()).serialize(); }

std::set<std::string> keysOf(const picojson::object& json) {
  std::set<std::string> keys;
  for (const auto& member : json) {
    keys.insert(member.first);
  }
  return keys;
}

// Goes through text and not just through the object, so the formatting of numbers and the escaping
// of strings are tested along with the keys.
std::unique_ptr<Mode> roundTrip(const Mode& mode) { return modeFromJson(parseObject(serialize(mode))); }

TEST(ModeJsonTest, factoriesMakeModesWithDefaults) {
  EXPECT_EQ(createMode(ModeType::Absolute)->getType(), ModeType::Absolute);
  EXPECT_EQ(createMode(ModeType::Relative)->getType(), ModeType::Relative);
  EXPECT_EQ(createMode(ModeType::Toggle)->getType(), ModeType::Toggle);
  // A mode does not offer a comparison here, so equal text stands for equal settings.
  EXPECT_EQ(serialize(*createDefaultMode()), serialize(AbsoluteMode()));
}

TEST(ModeJsonTest, eachClassWritesTheKeysOfItsParts) {
  // These keys are in the JSON of all three classes. A toggle mode writes nothing beyond them, so
  // it has no reverseIsEnabled, unlike the other two.
  const std::set<std::string> common = {"type", "minTargetValue", "maxTargetValue", "minSourceValue",
                                        "maxSourceValue"};
  std::set<std::string> absolute = common;
  absolute.insert({"reverseIsEnabled", "ignoreOutOfRangeSourceValuesIsEnabled", "roundTargetValue",
                   "scaleModeEnabled", "minTargetJump", "maxTargetJump", "eelControlTransformation",
                   "eelFeedbackTransformation"});
  std::set<std::string> relative = common;
  relative.insert({"reverseIsEnabled", "minStepSize", "maxStepSize", "rotateIsEnabled"});
  EXPECT_EQ(keysOf(AbsoluteMode().toJson()), absolute);
  EXPECT_EQ(keysOf(RelativeMode().toJson()), relative);
  EXPECT_EQ(keysOf(ToggleMode().toJson()), common);
  // Pins the exact text as well: keys in alphabetical order, whole numbers without a decimal
  // point, and the type as the number 2.
  EXPECT_EQ(serialize(ToggleMode()),
            R"({"maxSourceValue":1,"maxTargetValue":1,"minSourceValue":0,"minTargetValue":0,"type":2})");
}

TEST(ModeJsonTest, everySettingSurvivesARoundTrip) {
  AbsoluteMode absolute;
  absolute.minTargetValue.set(0.1);
  absolute.maxTargetValue.set(0.9);
  absolute.minSourceValue.set(0.2);
  absolute.maxSourceValue.set(0.8);
  absolute.reverseIsEnabled.set(true);
  absolute.ignoreOutOfRangeSourceValuesIsEnabled.set(true);
  absolute.roundTargetValue.set(true);
  absolute.scaleModeEnabled.set(true);
  absolute.minTargetJump.set(0.05);
  absolute.maxTargetJump.set(0.5);
  absolute.eelControlTransformation.set("y = x / 2");
  // The quotes and the line break have to be escaped in JSON and restored on reading; the two
  // slashes are plain characters inside the string.
  absolute.eelFeedbackTransformation.set("x = y * 2 // \"quoted\"\n");

  RelativeMode relative;
  relative.minTargetValue.set(0.3);
  relative.reverseIsEnabled.set(true);
  relative.maxSourceValue.set(0.5);
  relative.maxStepSize.set(0.4);
  relative.minStepSize.set(0.02);
  relative.rotateIsEnabled.set(true);

  ToggleMode toggle;
  toggle.maxTargetValue.set(0.6);
  toggle.minSourceValue.set(0.25);

  // The casts give the list one element type; with pointers to three different classes it could
  // not be deduced.
  for (const Mode* mode : {static_cast<const Mode*>(&absolute), static_cast<const Mode*>(&relative),
                           static_cast<const Mode*>(&toggle)}) {
    const auto copy = roundTrip(*mode);
    EXPECT_EQ(copy->getType(), mode->getType());
    EXPECT_EQ(serialize(*copy), serialize(*mode));
  }
}

TEST(ModeJsonTest, readingTruncatesTheTypeAndAppliesTheSanitisers) {
  // 1.9 is cut to 1, the relative mode. Rounding would give 2 and with it a toggle mode.
  EXPECT_EQ(modeFromJson(parseObject(R"({"type": 1.9, "minTargetValue": 0, "maxTargetValue": 1,
      "reverseIsEnabled": false, "minStepSize": 0.01, "maxStepSize": 0.01, "rotateIsEnabled": false})"))
                ->getType(),
            ModeType::Relative);

  // The minimum 0.8 lies above the maximum 0.3. The maximum wins and pulls the minimum down, so
  // both end at 0.3; the two are not swapped.
  const auto crossed = modeFromJson(parseObject(R"({"type": 2, "minTargetValue": 0.8, "maxTargetValue": 0.3})"));
  EXPECT_EQ(crossed->minTargetValue.get(), 0.3);
  EXPECT_EQ(crossed->maxTargetValue.get(), 0.3);

  // Bounds outside 0 to 1 are moved to the nearest end and do not make the load fail: -4 becomes 0
  // and 7 becomes 1.
  const auto clamped = modeFromJson(parseObject(R"({"type": 2, "minTargetValue": -4, "maxTargetValue": 7})"));
  EXPECT_EQ(clamped->minTargetValue.get(), 0);
  EXPECT_EQ(clamped->maxTargetValue.get(), 1);
}

TEST(ModeJsonTest, absentOptionalKeys) {
  // Without the source range a mode reads 0..1; without the absolute extras it keeps what it has.
  const auto toggle = modeFromJson(parseObject(R"({"type": 2, "minTargetValue": 0, "maxTargetValue": 1})"));
  EXPECT_EQ(serialize(*toggle), serialize(ToggleMode()));

  // These settings are changed first, so that a key that resets its setting when absent can be
  // told from one that leaves it alone. After the update the source minimum has gone from 0.4 to
  // 0, while the jump stays at 0.2 and the script is kept.
  AbsoluteMode absolute;
  absolute.minSourceValue.set(0.4);
  absolute.minTargetJump.set(0.2);
  absolute.eelControlTransformation.set("y = 1");
  absolute.updateFromJson(
      parseObject(R"({"type": 0, "minTargetValue": 0, "maxTargetValue": 1, "reverseIsEnabled": true})"));
  EXPECT_EQ(absolute.minSourceValue.get(), 0);
  EXPECT_EQ(absolute.minTargetJump.get(), 0.2);
  EXPECT_EQ(absolute.eelControlTransformation.get(), "y = 1");
  EXPECT_TRUE(absolute.reverseIsEnabled.get());

  const auto loaded = modeFromJson(
      parseObject(R"({"type": 0, "minTargetValue": 0, "maxTargetValue": 1, "reverseIsEnabled": false})"));
  // The cast to a reference throws if the loaded mode is of another class, so a wrong type also
  // fails the test.
  EXPECT_EQ(dynamic_cast<const AbsoluteMode&>(*loaded).eelControlTransformation.get(), "");
}

TEST(ModeJsonTest, malformedModesFailWithTheirTexts) {
  struct Case {
    const char* json;
    bool missingKey;  // std::out_of_range, else std::runtime_error
    const char* text;
  };
  // The text does not say which key is absent, so only the JSON in the trace tells these cases
  // apart when one fails.
  const char* missing = "invalid map<K, T> key";
  // The type is needed first and must lie in 0 to 2, which is why both 3 and -1 are tried. An
  // optional key may be absent, but if it is there its value must have the right type: null counts
  // as a wrong type, not as absent. The number 0 does not pass for false either.
  const Case cases[] = {
      {R"({"minTargetValue": 0, "maxTargetValue": 1})", true, missing},
      {R"({"type": "0", "minTargetValue": 0, "maxTargetValue": 1, "reverseIsEnabled": false})", false, "wrong type"},
      {R"({"type": 3, "minTargetValue": 0, "maxTargetValue": 1})", false, "mode type out of range"},
      {R"({"type": -1, "minTargetValue": 0, "maxTargetValue": 1})", false, "mode type out of range"},
      {R"({"type": 2, "maxTargetValue": 1})", true, missing},
      {R"({"type": 2, "minTargetValue": 0})", true, missing},
      {R"({"type": 0, "minTargetValue": 0, "maxTargetValue": 1})", true, missing},
      {R"({"type": 0, "minTargetValue": 0, "maxTargetValue": 1, "reverseIsEnabled": 0})", false, "wrong type"},
      {R"({"type": 0, "minTargetValue": 0, "maxTargetValue": 1, "reverseIsEnabled": false,
           "eelControlTransformation": 5})",
       false, "wrong type"},
      {R"({"type": 0, "minTargetValue": 0, "maxTargetValue": 1, "reverseIsEnabled": false,
           "minTargetJump": null})",
       false, "wrong type"},
      {R"({"type": 2, "minTargetValue": 0, "maxTargetValue": 1, "minSourceValue": "0"})", false, "wrong type"},
      {R"({"type": 1, "minTargetValue": 0, "maxTargetValue": 1, "reverseIsEnabled": false,
           "minStepSize": 0.01, "maxStepSize": 0.01})",
       true, missing},
      {R"({"type": 1, "minTargetValue": 0, "maxTargetValue": 1, "reverseIsEnabled": false,
           "maxStepSize": 0.01, "rotateIsEnabled": false})",
       true, missing},
      {R"({"type": 1, "minTargetValue": 0, "maxTargetValue": 1, "minStepSize": 0.01, "maxStepSize": 0.01,
           "rotateIsEnabled": false})",
       true, missing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    // Parsed outside the try block, so an error in the test's own text cannot be caught as the
    // expected failure.
    const picojson::object json = parseObject(c.json);
    try {
      modeFromJson(json);
      ADD_FAILURE() << "no failure";
    } catch (const std::out_of_range& error) {
      // The handler that runs shows the class of the exception, and the flag says whether it was
      // the expected one. Neither class derives from the other, so the order of the handlers does
      // not matter.
      EXPECT_TRUE(c.missingKey);
      EXPECT_STREQ(error.what(), c.text);
    } catch (const std::runtime_error& error) {
      EXPECT_FALSE(c.missingKey);
      EXPECT_STREQ(error.what(), c.text);
    }
  }
}

}  // namespace
}  // namespace tessaron
