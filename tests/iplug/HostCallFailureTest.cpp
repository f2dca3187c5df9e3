// The framework's entries from the host: a failure inside never reaches the host (the call answers 0); on the audio
// thread it is only counted, elsewhere handed on with its exception. The old accumulating block call adds to what
// the host's outputs hold; the precision the host announces is accepted.
#include "TestPlug.h"

#include "platform/win32/headless.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The default configuration has no channels, so the block calls here need two outputs to have
// somewhere to write.
EffectConfig stereoOut() {
  EffectConfig config = testConfig();
  config.channelIo = "0-2";
  return config;
}

// The two routes are told apart by their records. Three block calls and one MIDI call leave four
// entries in that order and no exception; the failed editor opening then leaves one exception with
// its text.
TEST(HostCallFailureTest, AudioAndMidiFailuresAreCountedAndOthersHandedOn) {
  HostedPlug hosted(stereoOut());
  TestPlug& plug = *hosted.plug;
  std::vector<float> left(16), right(16);
  std::vector<double> leftDouble(16), rightDouble(16);
  float* outputs[] = {left.data(), right.data()};
  double* doubleOutputs[] = {leftDouble.data(), rightDouble.data()};

  plug.failsInBlock = true;
  hosted.effect.processReplacing(&hosted.effect, nullptr, outputs, 16);
  hosted.effect.processDoubleReplacing(&hosted.effect, nullptr, doubleOutputs, 16);
  // The accumulating entry must count its failure once, like the two replacing ones.
  hosted.effect.process(&hosted.effect, nullptr, outputs, 16);
  plug.failsInMidi = true;
  VstMidiEvent note{};
  note.type = kVstMidiType;
  note.midiData[0] = static_cast<char>(0x90);
  VstEvents events{};
  events.numEvents = 1;
  events.events[0] = reinterpret_cast<VstEvent*>(&note);
  EXPECT_EQ(dispatch(hosted.effect, effProcessEvents, 0, 0, &events), 0);
  using Call = IPlugBase::RealTimeCall;
  EXPECT_EQ(plug.realTimeFailures,
            (std::vector<Call>{Call::audioBlock, Call::audioBlock, Call::audioBlock, Call::midiEvents}));
  // Checked before the editor part, which adds the first entry to this list.
  EXPECT_TRUE(plug.hostCallFailures.empty());

  plug.attachEditor(100, 50);
  plug.failsToOpenEditor = true;
  HWND parent = CreateWindowExA(0, "HostWindow", "Host", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                                nullptr, nullptr);
  EXPECT_EQ(dispatch(hosted.effect, effEditOpen, 0, 0, parent), 0);
  DestroyWindow(parent);
  EXPECT_EQ(plug.hostCallFailures, std::vector<std::string>{"no editor today"});
}

// Adding gives 0.5 + 0.25 = 0.75 on the left and -0.5 + 0.25 = -0.25 on the right. The replacing
// call afterwards must give 0.25 and not 1.0, so it ignores what the buffer held. These numbers
// are exact in binary, which allows comparing without a tolerance.
TEST(HostCallFailureTest, TheAccumulatingCallAddsTheBlockToTheOutputs) {
  HostedPlug hosted(stereoOut());
  hosted.plug->outputLevel = 0.25;
  std::vector<float> left(16, 0.5f), right(16, -0.5f);
  float* outputs[] = {left.data(), right.data()};
  hosted.effect.process(&hosted.effect, nullptr, outputs, 16);
  EXPECT_EQ(left, std::vector<float>(16, 0.75f));
  EXPECT_EQ(right, std::vector<float>(16, -0.25f));
  hosted.effect.processReplacing(&hosted.effect, nullptr, outputs, 16);
  EXPECT_EQ(left, std::vector<float>(16, 0.25f));
}

// The answer 1 accepts the announcement, and 32 bits must still be accepted after 64 on the same
// plug-in.
TEST(HostCallFailureTest, EitherPrecisionIsAccepted) {
  HostedPlug hosted;
  EXPECT_EQ(dispatch(hosted.effect, effSetProcessPrecision, 0, kVstProcessPrecision64), 1);
  EXPECT_EQ(dispatch(hosted.effect, effSetProcessPrecision, 0, kVstProcessPrecision32), 1);
}

}  // namespace
