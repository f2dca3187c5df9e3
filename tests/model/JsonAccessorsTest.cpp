/*
 * Exercises the helpers that read picojson values with a type check, look up members of an object,
 * and turn JSON numbers or text into integers. The accessor tests read one shared sample object,
 * and failing calls go through failureOf, which turns an exception into its text so that it can be
 * compared like a value. The exact failure texts are therefore part of what is fixed here, not
 * just the fact that something throws. The text conversion at the end uses the same helper for
 * successes too, so one table holds numbers and failure texts side by side.
 */
#include <gtest/gtest.h>
#include <picojson.h>

#include <limits>
#include <stdexcept>
#include <string>

#include "tessaron/model/JsonAccessors.h"
#include "tessaron/model/StringToInt.h"

namespace tessaron {
namespace {

// Each key holds a different JSON type (string, object, array, bool, number, null), so a
// wrong-type check just has to read another key.
picojson::object sample() {
  picojson::value value;
  picojson::parse(value, R"({"s":"text","o":{"k":1},"a":[1,2],"b":true,"n":2.5,"z":null})");
  return value.get<picojson::object>();
}

template <class F>
std::string failureOf(F function) {
  // A call that returns normally gives "no failure", so a missing exception shows up as a text
  // mismatch instead of passing unnoticed.
  try {
    function();
  } catch (const std::exception& error) {
    return error.what();
  }
  return "no failure";
}

TEST(JsonAccessors, ReadValuesOfTheirType) {
  const auto json = sample();
  EXPECT_EQ(getJsonString(json.at("s")), "text");
  EXPECT_EQ(getJsonObject(json.at("o")).size(), 1u);
  EXPECT_EQ(getJsonArray(json.at("a")).size(), 2u);
  EXPECT_TRUE(getJsonBool(json.at("b")));
  EXPECT_EQ(getJsonNumber(json.at("n")), 2.5);
  // The fallbacks ("", false, 0) differ from the sample's values, so an optional that came back
  // empty would fail here.
  EXPECT_EQ(getOptionalJsonString(json, "s").value_or(""), "text");
  EXPECT_TRUE(getOptionalJsonBool(json, "b").value_or(false));
  EXPECT_EQ(getOptionalJsonNumber(json, "n").value_or(0), 2.5);
}

TEST(JsonAccessors, OptionalAccessorsGiveNoneOnlyForAnAbsentKey) {
  const auto json = sample();
  EXPECT_FALSE(getOptionalJsonString(json, "missing"));
  EXPECT_FALSE(getOptionalJsonBool(json, "missing"));
  EXPECT_FALSE(getOptionalJsonNumber(json, "missing"));
  // null is a value of the wrong type, not an absent key.
  EXPECT_EQ(failureOf([&] { getOptionalJsonNumber(json, "z"); }), "wrong type");
}

TEST(JsonAccessors, WrongTypeFailsWithItsText) {
  const auto json = sample();
  EXPECT_EQ(failureOf([&] { getJsonString(json.at("n")); }), "wrong type");
  EXPECT_EQ(failureOf([&] { getJsonObject(json.at("a")); }), "wrong type");
  EXPECT_EQ(failureOf([&] { getJsonArray(json.at("o")); }), "wrong type");
  EXPECT_EQ(failureOf([&] { getJsonBool(json.at("s")); }), "wrong type");
  EXPECT_EQ(failureOf([&] { getJsonNumber(json.at("b")); }), "wrong type");
  EXPECT_EQ(failureOf([&] { getOptionalJsonString(json, "n"); }), "wrong type");
  EXPECT_EQ(failureOf([&] { getOptionalJsonBool(json, "n"); }), "wrong type");
  EXPECT_EQ(failureOf([&] { getOptionalJsonNumber(json, "s"); }), "wrong type");
}

TEST(JsonAccessors, RequiredMemberMissingFailsWithTheMapLookupText) {
  const auto json = sample();
  EXPECT_EQ(getJsonString(getRequiredJsonMember(json, "s")), "text");
  EXPECT_THROW(getRequiredJsonMember(json, "missing"), std::out_of_range);
  // Callers rely on this text as well as on the type: the mapping tests expect the same words when
  // a mode or target lacks a member.
  EXPECT_EQ(failureOf([&] { getRequiredJsonMember(json, "missing"); }), "invalid map<K, T> key");
}

TEST(JsonAccessors, MembersAreFoundByTheirWholeKeyInAnyByteOrder) {
  picojson::value value;
  picojson::parse(value, R"({"a":1,"ab":2,"abc":3,"ignoreOutOfRangeSourceValuesIsEnabled":4,"Z":5,"\u00e9":6,"b":7})");
  const picojson::object& json = value.get<picojson::object>();
  for (const auto& member : json) {
    SCOPED_TRACE(member.first);
    const picojson::value* found = findJsonMember(json, member.first);
    ASSERT_NE(found, nullptr);
    // Comparing addresses shows that the result points into the object itself and is not a copy.
    EXPECT_EQ(found, &member.second);
  }
  for (const char* absent : {"", "aa", "abcd", "ignoreOutOfRangeSourceValuesIsEnable", "\xc3", "c", "A"}) {
    EXPECT_EQ(findJsonMember(json, absent), nullptr) << absent;
  }
}

TEST(JsonAccessors, NumbersBecomeIntegersOnlyWithinTheirRange) {
  // The fraction is cut off towards zero before the upper limit matters: 15.99 becomes 15 and
  // passes, while 16.0 fails.
  EXPECT_EQ(jsonNumberToInt(3.9, -1, 15, "channel"), 3);
  EXPECT_EQ(jsonNumberToInt(-1.9, -1, 15, "channel"), -1);
  EXPECT_EQ(jsonNumberToInt(15.99, -1, 15, "channel"), 15);
  // Converting a double that does not fit into an int is undefined in C++, so the range must be
  // checked first. NaN compares false with both limits, so a check written as "below or above"
  // would let it through.
  for (double number :
       {16.0, -2.0, 1e10, -1e300, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
    EXPECT_EQ(failureOf([&] { jsonNumberToInt(number, -1, 15, "channel"); }), "channel out of range") << number;
  }
}

struct StringToIntCase {
  std::string text;
  std::string result;  // the number, or the failure text
};

class StringToIntConversion : public testing::TestWithParam<StringToIntCase> {};

TEST_P(StringToIntConversion, ReadsLeadingDecimalDigits) {
  // The lambda throws in either case: stringToInt's own exception leaves first if the text is bad,
  // otherwise the number is thrown as the text of a runtime_error. "no failure" can thus not occur
  // here.
  EXPECT_EQ(failureOf([&] { throw std::runtime_error(std::to_string(stringToInt(GetParam().text))); }),
            GetParam().result);
}

// Leading blanks and a sign are accepted and reading stops at the first other character, so "12ab"
// gives 12. The limits are those of a 32-bit int: 2147483647 is read, 2147483648 is out of range.
INSTANTIATE_TEST_SUITE_P(
    Texts, StringToIntConversion,
    testing::Values(StringToIntCase{"12", "12"}, StringToIntCase{"12ab", "12"}, StringToIntCase{"  \t7", "7"},
                    StringToIntCase{"-5", "-5"}, StringToIntCase{"+5", "5"}, StringToIntCase{"007", "7"},
                    StringToIntCase{"2147483647", "2147483647"}, StringToIntCase{"-2147483648", "-2147483648"},
                    StringToIntCase{"ab", "invalid stoi argument"}, StringToIntCase{"", "invalid stoi argument"},
                    StringToIntCase{"-", "invalid stoi argument"}, StringToIntCase{" x1", "invalid stoi argument"},
                    StringToIntCase{"2147483648", "stoi argument out of range"},
                    StringToIntCase{"-2147483649", "stoi argument out of range"},
                    StringToIntCase{"99999999999999999999999", "stoi argument out of range"}));

}  // namespace
}  // namespace tessaron
