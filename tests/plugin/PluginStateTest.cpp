// The state JSON of an instance: the text it writes and reads back, the absent-key rules, and reading that changes
// nothing unless the whole state is good.
#include <gtest/gtest.h>

#include <picojson.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "tessaron/plugin/PluginState.h"
#include "tessaron/plugin/StateChunk.h"
#include "tests/plugin/PluginInReaper.h"

namespace {

using tessaron::Mapping;
using tessaron::StateAccess;
using tessaron::Tessaron;

// Throws std::runtime_error when the text does not parse, so a syntax error leaves through the
// caller and never reaches loadState's reporting.
picojson::value json(const std::string& text) { return tessaron::parseStateText(text); }

// Works on the state functions directly rather than through host chunks: the access handed to them
// writes to a live instance, while reports go to `console` and MIDI subscriptions are merely
// counted. Two instances share one track, so a text written by one can be read by the other.
class PluginState : public PluginInReaper {
 protected:
  void SetUp() override {
    PluginInReaper::SetUp();
    track = reaper.addTrack();
    first = addInstance(track);
    second = addInstance(track);
    // The instances look for their own track in main-loop cycles; this gives those lookups a turn
    // before the test body starts.
    reaper.runMainLoopCycle();
  }

  // Gives the state functions the instance's own properties, so a load through the result changes
  // that instance. The subscription step is replaced by a counter, which lets a test see whether
  // and how often applying got that far. The callback captures the fixture, so the access must not
  // outlive the test.
  StateAccess accessTo(Tessaron& instance) {
    return StateAccess{instance.letMatchedEventsThrough, instance.letUnmatchedEventsThrough,
                       instance.alwaysAutoDetectMode, instance.sendFeedbackOnlyIfArmed, instance.controlDevice,
                       instance.feedbackDevice, instance.mappingList(), instance,
                       [this] { ++deviceMidiSubscriptions; }, {}};
  }

  // A state that parses but is rejected gives false and a report in `console`; a text that does
  // not parse throws out of json() before loadState is entered. Earlier reports are not cleared
  // here, so a test that compares `console` clears it first.
  bool load(Tessaron& instance, const std::string& text) {
    StateAccess access = accessTo(instance);
    return tessaron::loadState(json(text), access, [this](const std::string& line) { console.push_back(line); });
  }

  // Serves as a fingerprint of the state: the tests compare this text before and after a load, or
  // between two instances. It cannot tell equal objects from identical ones, so identity is
  // checked separately through the shared pointers.
  std::string compact(Tessaron& instance) { return tessaron::stateAsText(accessTo(instance), false); }

  // A configured instance: every setting off its default, both devices, two named mappings.
  void configure(Tessaron& instance) {
    // sendFeedbackOnlyIfArmed is true here so that a later load without that key, which turns it
    // false, shows as a change. A failed ASSERT in this helper ends only the helper, not the
    // calling test.
    ASSERT_TRUE(load(instance, R"({"alwaysAutoDetectMode":false,"controlDeviceId":"3","feedbackDeviceId":"12",
        "letMatchedEventsThrough":true,"letUnmatchedEventsThrough":false,"sendFeedbackOnlyIfArmed":true,
        "mappings":[{"name":"Volume"},{"name":"Pan","source":{"type":0,"channel":2,"number":10,"character":0}}]})"));
  }

  MediaTrack* track = nullptr;
  AEffect* first = nullptr;
  AEffect* second = nullptr;
  // One element per reported failure, each a text of several lines ending in a newline.
  std::vector<std::string> console;
  // Loads made by configure() run the same callback, so a test sets this to 0 right before the
  // load it measures.
  int deviceMidiSubscriptions = 0;
};

TEST_F(PluginState, AStateReadByAnotherInstanceWritesTheSameText) {
  configure(plugin(first));
  const std::string saved = compact(plugin(first));
  ASSERT_TRUE(load(plugin(second), saved));
  EXPECT_EQ(compact(plugin(second)), saved);
  // Equal texts would also result if writing dropped something and reading never missed it;
  // looking at the second mapping itself shows that both its content and its position arrived.
  EXPECT_EQ(plugin(second).mappings()[1]->name.get(), "Pan");
  EXPECT_TRUE(console.empty());
}

TEST_F(PluginState, NamesKeepEveryByteThroughTheEscapes) {
  // Covers each kind of byte the writer treats differently: quote, backslash and slash, control
  // characters with a short escape, 0x01 and 0x1f without one, 0x7f, and a two-byte UTF-8
  // character.
  const std::string name = "q\"b\\s/\b\f\n\r\t\x01\x1f\x7f\xc3\xa9";
  std::shared_ptr<Mapping> mapping = plugin(first).mappingList().addMapping();
  mapping->name.set(name);
  const std::string text = compact(plugin(first));
  EXPECT_NE(text.find(R"("name":"q\"b\\s\/\b\f\n\r\t\u0001\u001f\u007f)" "\xc3\xa9\""), std::string::npos) << text;
  ASSERT_TRUE(load(plugin(second), text));
  EXPECT_EQ(plugin(second).mappings().at(0)->name.get(), name);
}

TEST_F(PluginState, AbsentKeysKeepTheirPartExceptSendFeedbackOnlyIfArmed) {
  configure(plugin(first));
  const std::vector<std::shared_ptr<Mapping>> mappings = plugin(first).mappings();
  // Holding the old handle keeps its address in use, so a new handle cannot land on the same
  // address and make the later inequality check fail by chance.
  const std::shared_ptr<kestrum::MidiOutputDevice> feedbackDevice = plugin(first).feedbackDevice.get();
  deviceMidiSubscriptions = 0;

  // An empty object is a good state. Only sendFeedbackOnlyIfArmed moves, from true to false; the
  // rest stays as configure() left it, and with neither mappings nor devices given, nothing
  // subscribes again.
  ASSERT_TRUE(load(plugin(first), "{}"));
  EXPECT_FALSE(plugin(first).sendFeedbackOnlyIfArmed.get());
  EXPECT_TRUE(plugin(first).letMatchedEventsThrough.get());
  EXPECT_FALSE(plugin(first).letUnmatchedEventsThrough.get());
  EXPECT_FALSE(plugin(first).alwaysAutoDetectMode.get());
  EXPECT_EQ(plugin(first).controlDevice.get()->id(), 3);
  EXPECT_EQ(plugin(first).feedbackDevice.get(), feedbackDevice) << "no key, no new handle";
  EXPECT_EQ(plugin(first).mappings(), mappings) << "no \"mappings\", the very same list";
  EXPECT_EQ(deviceMidiSubscriptions, 0);

  // An empty "mappings" array differs from an absent one: it empties the list. The id 12 equals
  // the current one and still gives a new handle, and the two changes together cause a single
  // subscription.
  ASSERT_TRUE(load(plugin(first), R"({"mappings":[],"feedbackDeviceId":"12"})"));
  EXPECT_TRUE(plugin(first).mappings().empty());
  EXPECT_NE(plugin(first).feedbackDevice.get(), feedbackDevice) << "a present id always gives a new handle";
  EXPECT_EQ(plugin(first).feedbackDevice.get()->id(), 12);
  EXPECT_EQ(plugin(first).controlDevice.get()->id(), 3);
  EXPECT_EQ(deviceMidiSubscriptions, 1);
}

// Ids follow the rules of std::stoi: leading spaces are skipped and reading stops at the first
// non-digit, so "12a" gives 12. Text without a number, or too large for an int, fails, and so does
// a JSON number in place of a string.
TEST_F(PluginState, DeviceIdsAreReadAsDecimalText) {
  const struct {
    const char* id;
    int device;  // -1: the load fails with `diagnostic`
    const char* diagnostic;
  } cases[] = {
      {R"("3")", 3, ""},
      {R"(" 3")", 3, ""},
      {R"("12a")", 12, ""},
      {R"("-2")", -1,
       "Dynamic exception type: std::out_of_range\nstd::exception::what: Device id must not be negative\n"},
      {R"("63")", 63, ""},
      {R"("abc")", -1, "Dynamic exception type: std::invalid_argument\nstd::exception::what: invalid stoi argument\n"},
      {R"("99999999999")", -1,
       "Dynamic exception type: std::out_of_range\nstd::exception::what: stoi argument out of range\n"},
      {"3", -1, "Dynamic exception type: std::runtime_error\nstd::exception::what: wrong type\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    // Without this the device of an earlier row would still be set, and a rejected row could not
    // show that it set none.
    plugin(first).controlDevice.set(boost::none);
    console.clear();
    // The id is spliced in with its own quotes, so the last row can produce {"controlDeviceId":3},
    // a number instead of a string.
    const bool loaded = load(plugin(first), std::string(R"({"controlDeviceId":)") + c.id + "}");
    if (c.device == -1) {
      EXPECT_FALSE(loaded);
      EXPECT_EQ(console, std::vector<std::string>{std::string("Data in the clipboard is not valid:\n") + c.diagnostic});
      EXPECT_FALSE(plugin(first).controlDevice.get());
    } else {
      EXPECT_TRUE(loaded);
      ASSERT_TRUE(plugin(first).controlDevice.get());
      EXPECT_EQ(plugin(first).controlDevice.get()->id(), c.device);
    }
  }
}

// REAPER never gives a device a negative id: one in a state is damaged data, wherever it stands. Ids of devices
// that are not present stay allowed (the device may be plugged in later).
TEST_F(PluginState, NegativeDeviceIdsRejectTheState) {
  const struct {
    const char* state;
    bool loads;
  } cases[] = {
      {R"({"controlDeviceId":"-1"})", false},
      {R"({"feedbackDeviceId":"-1"})", false},
      {R"({"mappings":[{"source":{"type":8,"inputDeviceId":"-7"}}]})", false},
      {R"({"controlDeviceId":"0","feedbackDeviceId":"60","mappings":[{"source":{"type":8,"inputDeviceId":"61"}}]})",
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    plugin(first).controlDevice.set(boost::none);
    plugin(first).feedbackDevice.set(nullptr);
    // Starts each row with no mappings, so a count of 0 after a rejected row means that none of
    // its mappings got in.
    ASSERT_TRUE(load(plugin(first), R"({"mappings":[]})"));
    console.clear();
    EXPECT_EQ(load(plugin(first), c.state), c.loads);
    if (c.loads) {
      EXPECT_TRUE(console.empty());
      ASSERT_TRUE(plugin(first).controlDevice.get() && plugin(first).feedbackDevice.get());
      EXPECT_EQ(plugin(first).controlDevice.get()->id(), 0);
      EXPECT_EQ(plugin(first).feedbackDevice.get()->id(), 60);
      continue;
    }
    EXPECT_EQ(console, std::vector<std::string>{"Data in the clipboard is not valid:\nDynamic exception type: "
                                                "std::out_of_range\nstd::exception::what: Device id must not be "
                                                "negative\n"});
    EXPECT_FALSE(plugin(first).controlDevice.get());
    EXPECT_FALSE(plugin(first).feedbackDevice.get());
    EXPECT_EQ(plugin(first).mappingCount(), 0);
  }
}

TEST_F(PluginState, ABadStateIsReportedAndChangesNothing) {
  configure(plugin(first));
  // With both devices cleared, a state that names devices 7 and 8 but fails at its third mapping
  // would show up if its devices were applied before the failure.
  plugin(first).controlDevice.set(boost::none);
  plugin(first).feedbackDevice.set(nullptr);
  const std::string before = compact(plugin(first));
  const std::vector<std::shared_ptr<Mapping>> mappings = plugin(first).mappings();
  const char* states[] = {
      R"([])",
      R"({"letMatchedEventsThrough":1})",
      R"({"controlDeviceId":"7","feedbackDeviceId":"8","mappings":[{},{},3]})",
      R"({"sendFeedbackOnlyIfArmed":false,"mappings":[{"source":{"type":99}}]})",
      R"({"mappings":[{"target":{"type":-3}}]})",
      R"({"mappings":[{"source":{"type":0,"channel":1e10,"number":1,"character":0}}]})",
      R"({"mappings":{}})",
  };
  for (const char* state : states) {
    SCOPED_TRACE(state);
    console.clear();
    deviceMidiSubscriptions = 0;
    EXPECT_FALSE(load(plugin(first), state));
    ASSERT_EQ(console.size(), 1u);
    // rfind with position 0 matches only at the start, so this checks the prefix; the exception
    // type after it differs between the states.
    EXPECT_EQ(console[0].rfind("Data in the clipboard is not valid:\nDynamic exception type: ", 0), 0u) << console[0];
    EXPECT_EQ(compact(plugin(first)), before);
    EXPECT_EQ(plugin(first).mappings(), mappings) << "the same mapping objects";
    EXPECT_EQ(deviceMidiSubscriptions, 0);
  }
}

TEST_F(PluginState, AFailureWhileApplyingBringsBackThePreviousStateDevicesIncluded) {
  // Subscribing to device MIDI is the one step of applying that can fail on a good state (the device may refuse).
  const struct {
    const char* what;
    const char* previous;
  } cases[] = {
      {"no devices", R"({"letMatchedEventsThrough":true,"mappings":[{"name":"Kept"}]})"},
      {"other devices", R"({"controlDeviceId":"3","feedbackDeviceId":"12","mappings":[{"name":"Kept"}]})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Tessaron& instance = plugin(first);
    // A state without device keys keeps the current devices, so the "no devices" case needs them
    // cleared beforehand.
    instance.controlDevice.set(boost::none);
    instance.feedbackDevice.set(nullptr);
    ASSERT_TRUE(load(instance, c.previous));
    const std::string before = compact(instance);
    const std::vector<std::shared_ptr<Mapping>> mappings = instance.mappings();
    const std::shared_ptr<kestrum::MidiOutputDevice> feedbackDevice = instance.feedbackDevice.get();
    int subscriptions = 0;
    StateAccess access = accessTo(instance);
    // Refuses the first call and accepts the second: the new state's subscription throws, then the
    // rollback subscribes for the restored mappings. A callback that always threw would make the
    // rollback's own call fail as well.
    access.subscribeToDeviceMidi = [&subscriptions] {
      if (++subscriptions == 1) {
        throw std::runtime_error("device refused");
      }
    };
    console.clear();

    EXPECT_FALSE(tessaron::loadState(
        json(R"({"alwaysAutoDetectMode":false,"controlDeviceId":"7","feedbackDeviceId":"8",)"
             R"("letMatchedEventsThrough":false,"mappings":[{"name":"New"}]})"),
        access, [this](const std::string& line) { console.push_back(line); }));

    EXPECT_EQ(console, std::vector<std::string>{"Data in the clipboard is not valid:\nDynamic exception type: "
                                                "std::runtime_error\nstd::exception::what: device refused\n"});
    EXPECT_EQ(compact(instance), before);
    EXPECT_EQ(instance.mappings(), mappings) << "the very mappings from before";
    // In the first case both sides are null; in the second this shows that the rollback puts back
    // the old handle instead of opening device 12 anew.
    EXPECT_EQ(instance.feedbackDevice.get(), feedbackDevice) << "the very handle from before";
    EXPECT_EQ(subscriptions, 2) << "the previous mappings subscribed again";
  }
}

TEST_F(PluginState, TheTextIsReadAsItsParsedTree) {
  // A chunk's text is read as it is parsed (the mappings one by one): the outcome, the first failure reported and
  // the state made must be those of reading the whole parsed tree.
  const char* texts[] = {
      R"({"letMatchedEventsThrough":true,"mappings":[{"name":"A"},{"source":{"type":0,"channel":3,"number":7}}]})",
      R"({"mappings":[{"name":"A"}],"mappings":[{"name":"B"},{}]})",
      R"({"mappings":[{"source":{"type":99}}],"mappings":[{"name":"B"}]})",
      R"({"mappings":[{"name":"A"}],"mappings":3})",
      R"({"mappings":[{"source":{"type":99}}],"letMatchedEventsThrough":3})",
      R"({"mappings":[{"source":{"type":99}},{"name":"B")",
      R"({"mappings":[1,{"source":{"type":99}}]})",
      R"({"mappings":[{"name":"A","target":{"type":1e999}}]})",
      R"({"mappings":{"name":"A"}})",
      R"({"mapping":[{"name":"A"}],"x":{"mappings":5}})",
      R"([{"mappings":[]}])",
      R"({"mappings":[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]})",
      R"({"mappings":[{"name":"A"}]} and more)",
      "",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    // Both instances start from the same configured state, so their texts can be compared after a
    // failure, when both must be unchanged, as well as after a success.
    configure(plugin(first));
    configure(plugin(second));
    console.clear();
    bool loaded = false;
    // The first instance takes the route through the whole tree and sets the expectation. When
    // parsing throws, `loaded` stays false, which is also what loadStateText must return for that
    // text.
    try {
      loaded = load(plugin(first), text);
    } catch (const std::runtime_error& syntaxError) {
      // The instance reports a text that does not parse in the same words as any other failure.
      console.push_back("Data in the clipboard is not valid:\nDynamic exception type: std::runtime_error\n"
                        "std::exception::what: " + std::string(syntaxError.what()) + "\n");
    }
    // Takes the first route's reports and leaves `console` empty for the second.
    const std::vector<std::string> treeConsole = std::exchange(console, {});
    StateAccess access = accessTo(plugin(second));
    EXPECT_EQ(tessaron::loadStateText(text, access, [this](const std::string& line) { console.push_back(line); }),
              loaded);
    EXPECT_EQ(console, treeConsole);
    EXPECT_EQ(compact(plugin(second)), compact(plugin(first)));
  }
}

// The saved text keeps each loaded mapping's element of the state as read: both parses say where each stands, exactly.
TEST_F(PluginState, BothParsesSayWhereEachMappingsElementStands) {
  // The rows aim at what could mislead a search for the elements: brackets and an escaped quote
  // inside a name, a repeated key whose last list counts, a key spelled with an escape, and a
  // nested "mappings" that must be ignored.
  const struct {
    std::string text;
    std::vector<std::string> elements;
  } cases[] = {
      {"{}", {}},
      {R"({"mappings":[]})", {}},
      {" {\"mappings\" : [ {\"name\":\"a\"} ,\n\t{\"name\":\"b ]}\\\"[{\"}\r\n] } ",
       {R"({"name":"a"})", R"({"name":"b ]}\"[{"})"}},
      {R"({"mappings":[{"name":"old"}],"mappings":[{},{"name":"new"}]})", {"{}", R"({"name":"new"})"}},
      {R"({"mapping\u0073":[{"name":"a"}]})", {R"({"name":"a"})"}},
      {R"({"x":{"mappings":[{}]},"mappings":[{"name":"n","target":{"type":7}}],"z":[[{}]]})",
       {R"({"name":"n","target":{"type":7}})"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto texts = [&](const std::vector<tessaron::TextExtent>& extents) {
      std::vector<std::string> texts;
      for (const tessaron::TextExtent& extent : extents) {
        // Extents are byte positions in the original text. In the row with the escaped key, the
        // list's only element starts at offset 18 and is 12 bytes long.
        texts.push_back(c.text.substr(extent.offset, extent.size));
      }
      return texts;
    };
    std::vector<tessaron::TextExtent> parsed;
    tessaron::parseStateText(c.text, &parsed);
    EXPECT_EQ(texts(parsed), c.elements);
    std::vector<tessaron::TextExtent> read;
    StateAccess access = accessTo(plugin(first));
    tessaron::readStateText(c.text, access, &read);
    EXPECT_EQ(texts(read), c.elements);
  }
}

TEST_F(PluginState, TheChunkIsReadWithinItsBounds) {
  const std::string text = R"({"a":1})";
  const auto chunkOf = [](std::vector<std::uint8_t> bytes) {
    ByteChunk chunk;
    chunk.putBytes(bytes.data(), static_cast<int>(bytes.size()));
    return chunk;
  };
  // The word in front puts the length at position 4 and the body at 8. The length is written as
  // given, independent of the body's real size, so a row can make them disagree.
  const auto withLength = [&](std::int32_t length, const std::string& body) {
    ByteChunk chunk;
    chunk.putInt32(0x70666674);
    chunk.putInt32(length);
    chunk.putBytes(body.data(), static_cast<int>(body.size()));
    return chunk;
  };
  // The text has 7 bytes, so a length of 8 already reaches one past the chunk and gives an empty
  // result. The huge length would overflow an int if it were added to the position. For the zero
  // byte, the explicit size 9 keeps the bytes behind it in the body; the result still ends after
  // 7.
  const struct {
    const char* what;
    ByteChunk chunk;
    int position;
    std::string text;
  } cases[] = {
      {"whole", withLength(7, text), 4, text},
      {"junk after the text is not read", withLength(7, text + "xyz"), 4, text},
      {"negative position", withLength(7, text), -4, ""},
      {"position past the end", withLength(7, text), 400, ""},
      {"fewer than 4 bytes", chunkOf({7, 0, 0}), 0, ""},
      {"length 0", withLength(0, text), 4, ""},
      {"negative length", withLength(-7, text), 4, ""},
      {"length beyond the chunk", withLength(8, text), 4, ""},
      {"length near the int limit", withLength(0x7fffffff, text), 4, ""},
      {"cut at a zero byte", withLength(9, std::string("{\"a\":1}\0x", 9)), 4, text},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(tessaron::readStateTextFromChunk(c.chunk, c.position), c.text) << c.what;
  }
  EXPECT_EQ(json(R"({"a":1} trailing junk)").serialize(), text) << "text after the value is ignored";
  // An empty text is an error and not an empty state, so the empty result for an unreadable chunk
  // cannot parse as a state like {}.
  EXPECT_THROW(json(""), std::runtime_error);
}

}  // namespace
