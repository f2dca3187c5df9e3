// Parsing outside JSON text: nesting is bounded for objects as for arrays, and a text parsed into the value of an
// earlier one gives what a fresh parse gives, keeping the earlier blocks where the shapes agree.
#include <gtest/gtest.h>

#include <picojson.h>

#include <string>

#include "tessaron/plugin/JsonText.h"

namespace {

using tessaron::parseJsonText;

// Holds parseJsonText to picojson's own parser: fresh parses a text into a new value, and what
// parseJsonText writes over an earlier value must equal that. A second test compares addresses
// before and after such a parse, and the last feeds texts built by nested from both sides of the
// depth limit. A text that fresh cannot parse fails the test without stopping it.
picojson::value fresh(const std::string& text) {
  picojson::value value;
  EXPECT_EQ(picojson::parse(value, text), "") << text;
  return value;
}

// The count is of repetitions, not containers: nested(2, "[", "]") gives [[1]], while an open that
// starts two containers gives twice the depth.
std::string nested(int levels, const std::string& open, const std::string& close) {
  std::string text;
  for (int level = 0; level < levels; ++level) text += open;
  text += "1";
  for (int level = 0; level < levels; ++level) text += close;
  return text;
}

TEST(JsonParseContext, ParsingIntoAnEarlierValueGivesAFreshParse) {
  const struct {
    const char* earlier;
    const char* text;
  } cases[] = {
      {R"({"a":1,"b":{"c":"x","d":[1,2,3]},"e":"long text beyond sixteen"})",
       R"({"a":2,"b":{"c":"y","d":[4,5,6]},"e":"short"})"},
      {R"({"a":1,"b":2,"c":3})", R"({"b":5})"},
      {R"({"b":5})", R"({"a":1,"b":2,"c":3})"},
      {R"({"c":1,"a":2})", R"({"a":{"x":1},"c":[true]})"},
      {R"({"a":{"x":1},"b":"s","c":[1]})", R"({"a":"now a string","b":{"y":null},"c":false})"},
      {R"([1,[2,3],{"a":1},"x"])", R"([{"a":2},[4],"y"])"},
      {R"([1])", R"([1,2,{"k":[]},[]])"},
      {R"({"a":1,"a":{"b":2}})", R"({"a":{"c":3},"a":4,"d":1})"},
      {R"({"a":{"b":{"c":{}}}})", R"({})"},
      {R"([[[]]])", R"([])"},
      {R"("text")", R"({"a":"text"})"},
      {R"({"a":1})", R"(null)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.earlier) + " then " + c.text);
    picojson::value value = fresh(c.earlier);
    ASSERT_EQ(parseJsonText(value, c.text), "");
    EXPECT_EQ(value, fresh(c.text));
    EXPECT_EQ(value.serialize(), fresh(c.text).serialize());
  }
}

TEST(JsonParseContext, AValueOfTheSameShapeKeepsItsBlocks) {
  // Same shape: the same keys in the same order (picojson writes them in key order), the same types.
  picojson::value value = fresh(R"({"name":"a name longer than sixteen","mode":{"min":0,"max":1},"list":[1,2]})");
  // Raw pointers into the storage of value: after the second parse they still point at live
  // members only if it reuses the blocks, which the comparisons below check.
  const picojson::object* members = &value.get<picojson::object>();
  const std::string* name = &members->at("name").get<std::string>();
  const picojson::object* mode = &members->at("mode").get<picojson::object>();
  const picojson::value* max = &mode->at("max");
  const picojson::array* list = &members->at("list").get<picojson::array>();

  // The list shrinks from two elements to one, yet the array object must stay where it was; its
  // elements' addresses are not compared.
  ASSERT_EQ(parseJsonText(value, R"({"list":[3],"mode":{"max":0.5,"min":0.25},"name":"another name, also long"})"),
            "");

  EXPECT_EQ(&value.get<picojson::object>(), members);
  EXPECT_EQ(&members->at("name").get<std::string>(), name);
  EXPECT_EQ(*name, "another name, also long");
  EXPECT_EQ(&members->at("mode").get<picojson::object>(), mode);
  EXPECT_EQ(&mode->at("max"), max);
  EXPECT_EQ(max->get<double>(), 0.5);
  EXPECT_EQ(&members->at("list").get<picojson::array>(), list);
}

// Objects and arrays count towards one limit: fifty repetitions of [{"a": open 100 containers and
// parse, and one more [ around them makes 101 and fails.
TEST(JsonParseContext, NestingBeyond100LevelsIsASyntaxErrorForObjectsAsForArrays) {
  const struct {
    const char* what;
    std::string text;
    bool parses;
  } cases[] = {
      {"100 objects", nested(100, R"({"a":)", "}"), true},
      {"101 objects", nested(101, R"({"a":)", "}"), false},
      {"100 arrays", nested(100, "[", "]"), true},
      {"101 arrays", nested(101, "[", "]"), false},
      {"100 levels of both", nested(50, R"([{"a":)", "}]"), true},
      {"101 levels of both", "[" + nested(50, R"([{"a":)", "}]") + "]", false},
      {"a megabyte of nested objects (overflowed the stack)", nested(200000, R"({"a":)", "}"), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    picojson::value value;
    const std::string error = parseJsonText(value, c.text);
    if (c.parses) {
      EXPECT_EQ(error, "");
    } else {
      // Searching backwards from position 0 can match only at the start, so this is a prefix test.
      EXPECT_EQ(error.rfind("syntax error at line 1 near: ", 0), 0u) << error.substr(0, 100);
      // The levels read before the limit was hit must not stay behind in value.
      EXPECT_TRUE(value.is<picojson::null>());
    }
  }
}

}  // namespace
