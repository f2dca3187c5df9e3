/*
 * Drives a test plug-in through the entry points a VST host uses: the dispatcher with its opcodes
 * and the function pointers in the effect record. The tests check the answer as well as the
 * caller's buffer, which must stay untouched when a request is refused. A fake host stands on the
 * other side of the callback, and the plug-in records what its overrides received and whether the
 * mutex was held then. Later cases cover destruction by the host and recognising the host from its
 * product string.
 */
#include "TestPlug.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// The references are bound from the first member, so it must stay declared before them.
class DispatcherTest : public ::testing::Test {
protected:
  HostedPlug hosted;
  AEffect& effect = hosted.effect;
  TestPlug& plug = *hosted.plug;
};

TEST_F(DispatcherTest, EffectRecordCarriesTheConfiguration) {
  EXPECT_EQ(effect.magic, kEffectMagic);
  EXPECT_EQ(effect.object, &plug);
  EXPECT_EQ(effect.numParams, 1);
  EXPECT_EQ(effect.numPrograms, 1);
  EXPECT_EQ(effect.numInputs, 0);
  EXPECT_EQ(effect.numOutputs, 0);
  EXPECT_EQ(effect.uniqueID, 0x7A767473);
  EXPECT_EQ(plug.config().makerCode, 0x7A76);
  EXPECT_EQ(effect.version, 0x10701);
  EXPECT_EQ(effect.initialDelay, 0);
  EXPECT_EQ(effect.flags, effFlagsCanReplacing | effFlagsCanDoubleReplacing | effFlagsProgramChunks | effFlagsIsSynth);
  EXPECT_NE(effect.processReplacing, nullptr);
  EXPECT_NE(effect.processDoubleReplacing, nullptr);
}

TEST_F(DispatcherTest, ChannelIoAndSideChainSetTheChannelCounts) {
  EffectConfig config = testConfig();
  config.channelIo = "2-4";
  config.sideChainChannels = 2;
  HostedPlug stereo(config);
  // The side chain is added to the inputs only: 2 + 2 = 4 in, while the outputs stay at the 4 from
  // the text.
  EXPECT_EQ(stereo.effect.numInputs, 4);
  EXPECT_EQ(stereo.effect.numOutputs, 4);

  // A malformed channel text must fail in the constructor, so no plug-in with guessed channel
  // counts ever comes to exist.
  for (const char* bad : {"", "2", "2-", "-1-2", "2-2x", "a-b"}) {
    config.channelIo = bad;
    EXPECT_THROW(TestPlug(FakeHost::callback, config), std::invalid_argument) << bad;
  }
}

// An empty text is still an answer of 1 and clears the buffer; an index out of range answers 0 and
// writes nothing. Prefilling the buffer tells the two apart.
TEST_F(DispatcherTest, AnswersTexts) {
  struct Case {
    std::int32_t opcode;
    std::int32_t index;
    std::intptr_t answer;
    const char* text;
  };
  // Gives the current program the name that the program rows below expect.
  plug.makePresetFromCurrentState("-");
  const Case cases[] = {
      {effGetEffectName, 0, 1, "Tester"},
      {effGetVendorString, 0, 1, "Test Maker"},
      {effGetProductString, 0, 1, ""},
      {effGetParamName, 0, 1, "Instance ID"},
      {effGetParamLabel, 0, 1, ""},
      {effGetParamDisplay, 0, 1, "300"},
      {effGetParamName, 1, 0, "untouched"},
      {effGetProgramName, 0, 1, "-"},
      {effGetProgramNameIndexed, 0, 1, "-"},
      {effGetProgramNameIndexed, 1, 0, "untouched"},
      {effGetProgramNameIndexed, -1, 0, "untouched"},
  };
  for (const Case& c : cases) {
    char text[kVstTextBufferSize] = "untouched";
    EXPECT_EQ(dispatch(effect, c.opcode, c.index, 0, text), c.answer) << c.opcode << "/" << c.index;
    EXPECT_STREQ(text, c.text) << c.opcode << "/" << c.index;
  }
  EXPECT_EQ(dispatch(effect, effGetEffectName, 0, 0, nullptr), 0);
}

// Hosts pass buffers of the customary size for each text, many exactly that: longer texts are cut to fit, terminator
// included.
TEST_F(DispatcherTest, LongTextsAreCutToTheCustomarySizes) {
  EffectConfig config = testConfig();
  config.effectName = std::string(400, 'e');
  config.makerName = std::string(400, 'v');
  config.productName = std::string(400, 'p');
  HostedPlug longTexts(config);
  // The temporary string lives until the end of this statement, so the plug-in may read the
  // pointer during the call but must not keep it.
  dispatch(longTexts.effect, effSetProgramName, 0, 0, const_cast<char*>(std::string(400, 'n').c_str()));
  // Sets up parameter 0 again with an overlong name and label for the two parameter rows.
  longTexts.plug->getParam(0)->initInt(std::string(400, 'i'), 0, 0, 100000, std::string(400, 'l'));
  struct Case {
    std::int32_t opcode;
    int size;
  };
  const Case cases[] = {{effGetEffectName, 32},        {effGetVendorString, 64}, {effGetProductString, 64},
                        {effGetProgramName, 24},       {effGetProgramNameIndexed, 24}, {effGetParamName, 32},
                        {effGetParamLabel, 32}};
  for (const Case& c : cases) {
    char text[kVstTextBufferSize];
    // The filler shows how far the call wrote. For size 32 there must be 31 characters and a
    // terminator, and the byte at index 32 must still be the filler.
    std::memset(text, '#', sizeof text);
    EXPECT_EQ(dispatch(longTexts.effect, c.opcode, 0, 0, text), 1) << c.opcode;
    EXPECT_EQ(std::strlen(text), static_cast<std::size_t>(c.size - 1)) << c.opcode;
    EXPECT_EQ(text[c.size], '#') << c.opcode;
  }
  // The old customary size, 8, would cut this one.
  char name[kVstMaxParamStrLen] = {};
  dispatch(effect, effGetParamName, 0, 0, name);
  EXPECT_STREQ(name, "Instance ID");
}

// Capability answers have three values: 1 for yes, 0 for a text the plug-in does not know, and -1
// for a firm no. Switching MIDI off must therefore turn 1 into -1, not 0.
TEST_F(DispatcherTest, AnswersNumbersAndCapabilities) {
  EXPECT_EQ(dispatch(effect, effGetPlugCategory), kPlugCategSynth);
  EXPECT_EQ(dispatch(effect, effGetVendorVersion), 0x10701);
  EXPECT_EQ(dispatch(effect, effGetVstVersion), kVstVersion);
  EXPECT_EQ(dispatch(effect, effCanBeAutomated, 0), 1);
  EXPECT_EQ(dispatch(effect, effCanBeAutomated, 1), 0);

  struct Case {
    const char* capability;
    std::intptr_t answer;
  };
  const Case cases[] = {{"receiveVstEvents", 1}, {"receiveVstMidiEvent", 1}, {"sendVstEvents", 1},
                        {"sendVstMidiEvent", 1}, {"offline", 0},             {"", 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(dispatch(effect, effCanDo, 0, 0, const_cast<char*>(c.capability)), c.answer) << c.capability;
  }
  EXPECT_EQ(dispatch(effect, effCanDo, 0, 0, nullptr), 0);

  EffectConfig config = testConfig();
  config.receivesMidi = false;
  config.sendsMidi = false;
  config.isInstrument = false;
  HostedPlug effectPlug(config);
  EXPECT_EQ(dispatch(effectPlug.effect, effGetPlugCategory), kPlugCategEffect);
  EXPECT_EQ(dispatch(effectPlug.effect, effCanDo, 0, 0, const_cast<char*>("receiveVstMidiEvent")), -1);
  EXPECT_EQ(dispatch(effectPlug.effect, effCanDo, 0, 0, const_cast<char*>("sendVstMidiEvent")), -1);
}

// The request is packed into the general arguments: the name's address travels as the integer
// value and the buffer size as the float. The answer "300" takes 4 bytes with its terminator, so
// size 4 succeeds and 3 fails. Zero, negative and non-finite sizes are refused, yet 1e12 is
// accepted although it exceeds a 32-bit integer. The name must match in case.
TEST_F(DispatcherTest, NamedConfigParameterIsAnsweredThroughVendorSpecific) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float infinity = std::numeric_limits<float>::infinity();
  struct Case {
    std::int32_t index;
    const char* name;
    float size;
    std::intptr_t answer;
    const char* buffer;
  };
  const Case cases[] = {
      {23, "TestInstance", 12.0f, 0xF00D, "300"},
      {23, "TestInstance", 4.0f, 0xF00D, "300"},
      {23, "TestInstance", 3.0f, 0, "untouched"},  // the plug-in's own answer: it does not fit
      {23, "testinstance", 12.0f, 0, "untouched"},
      {23, "TestInstance", 0.0f, 0, "untouched"},
      {23, "TestInstance", -12.0f, 0, "untouched"},
      {23, "TestInstance", nan, 0, "untouched"},
      {23, "TestInstance", infinity, 0, "untouched"},
      {23, "TestInstance", 1e12f, 0xF00D, "300"},
      {22, "TestInstance", 12.0f, 0, "untouched"},
      {23, nullptr, 12.0f, 0, "untouched"},
  };
  for (const Case& c : cases) {
    char buffer[16] = "untouched";
    EXPECT_EQ(dispatch(effect, effVendorSpecific, c.index, reinterpret_cast<std::intptr_t>(c.name), buffer, c.size),
              c.answer)
        << c.index << " " << (c.name ? c.name : "null") << " " << c.size;
    EXPECT_STREQ(buffer, c.buffer);
  }
  EXPECT_EQ(dispatch(effect, effVendorSpecific, 23, reinterpret_cast<std::intptr_t>("TestInstance"), nullptr, 12.0f),
            0);
}

TEST_F(DispatcherTest, EveryHostCallRunsUnderTheMutexExceptTheAudioBlockAndTheMidiCall) {
  std::uint8_t chunkBytes[] = {0x74, 0x66, 0x66, 0x70, 0, 0, 1, 0, 1, 0, 0, 0, 'x'};
  // A note-on message: status 0x90, key 60, velocity 100. The event list holds pointers to the
  // general event type, hence the cast below.
  VstMidiEvent note{kVstMidiType, 24, 0, 0, 0, 0, {char(0x90), 60, 100, 0}, 0, 0, 0, 0};
  VstEvents events{1, 0, {reinterpret_cast<VstEvent*>(&note), nullptr}};
  void* saved = nullptr;
  char buffer[16] = {};

  dispatch(effect, effMainsChanged, 0, 1);
  dispatch(effect, effSetSampleRate, 0, 0, nullptr, 48000.0f);
  dispatch(effect, effGetChunk, 0, 0, &saved);
  dispatch(effect, effSetChunk, 0, sizeof chunkBytes, chunkBytes);
  dispatch(effect, effProcessEvents, 0, 0, &events);
  dispatch(effect, effVendorSpecific, 23, reinterpret_cast<std::intptr_t>("TestInstance"), buffer, 16.0f);
  effect.setParameter(&effect, 0, 0.5f);
  // Null channel arrays are acceptable here because the default configuration has no inputs or
  // outputs.
  effect.processDoubleReplacing(&effect, nullptr, nullptr, 64);
  effect.processReplacing(&effect, nullptr, nullptr, 64);

  // The counts show that the overrides really ran; without them the mutex flags below could hold
  // merely because nothing was called.
  EXPECT_EQ(plug.resets, 2);
  EXPECT_EQ(plug.loadPositions.size(), 1u);
  EXPECT_EQ(plug.midiIn.size(), 1u);
  EXPECT_EQ(plug.paramChanges.size(), 1u);
  EXPECT_EQ(plug.blocks, 2);
  EXPECT_TRUE(plug.mutexAlwaysHeld);
  EXPECT_FALSE(plug.mutexHeldInBlock);
  EXPECT_FALSE(plug.mutexHeldInMidiCall);
  // A mutex still held here would mean that one of the calls returned without releasing it.
  EXPECT_FALSE(plug.mutex().isHeldByCurrentThread());
}

TEST(DispatcherCloseTest, EffCloseDestroysThePlugin) {
  FakeHost host;
  // Created with plain new because the close call deletes the object itself; an owning pointer
  // here would delete it a second time.
  auto* plug = new TestPlug(FakeHost::callback);
  ASSERT_EQ(TestPlug::alive, 1);
  EXPECT_EQ(dispatch(plug->effect(), effClose), 1);
  EXPECT_EQ(TestPlug::alive, 0);
}

// A match needs the whole word at the start in any case, so "REAPER64" passes and "REAP" does not.
TEST(HostDetectionTest, ClassifiesTheHostFromItsProductString) {
  struct Case {
    const char* product;
    IPlugBase::Host host;
  };
  const Case cases[] = {{"REAPER", IPlugBase::Host::reaper},
                        {"reaper", IPlugBase::Host::reaper},
                        {"REAPER64", IPlugBase::Host::reaper},
                        {"Other Host", IPlugBase::Host::unknown},
                        {"REAP", IPlugBase::Host::unknown},
                        {"", IPlugBase::Host::unknown}};
  for (const Case& c : cases) {
    HostedPlug hosted;
    // Set after the plug-in was built, which works because the host is asked on the first call of
    // host(). The second call must reuse that result, so the query count stays at 1.
    hosted.host.productString = c.product;
    EXPECT_EQ(hosted.plug->host(), c.host) << c.product;
    EXPECT_EQ(hosted.plug->host(), c.host) << c.product;
    EXPECT_EQ(hosted.host.productQueries, 1) << "classified once";
  }
}

// Without a callback there is nobody to ask, and the null pointer must not be called.
TEST(HostDetectionTest, NoHostCallbackMeansAnUnknownHost) {
  TestPlug plug(nullptr);
  EXPECT_EQ(plug.host(), IPlugBase::Host::unknown);
}

}  // namespace
