/*
 * Makes host calls on a new plug-in and compares its reset count, sample rate and block size with
 * what each call should leave behind. Calls go through the dispatcher or the audio entry, never
 * straight to the plug-in's reset, so the framework's own decision to reset is what is measured.
 */
#include "TestPlug.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

// Reset follows resume and a real change of the sample rate, nothing else.
TEST(ResetTest, RunsOnResumeAndOnSampleRateChangeOnly) {
  struct Case {
    const char* what;
    std::function<void(AEffect&)> call;
    int resets;
    double sampleRate;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // A new plug-in starts at 44100, so setting that rate again is no change, and zero and NaN leave
  // it in place. Resume resets even if the plug-in is already running, hence 2 for two resumes in
  // a row.
  const Case cases[] = {
      {"resume", [](AEffect& e) { dispatch(e, effMainsChanged, 0, 1); }, 1, 44100.0},
      {"suspend", [](AEffect& e) { dispatch(e, effMainsChanged, 0, 0); }, 0, 44100.0},
      {"suspend then resume twice",
       [](AEffect& e) {
         dispatch(e, effMainsChanged, 0, 0);
         dispatch(e, effMainsChanged, 0, 1);
         dispatch(e, effMainsChanged, 0, 1);
       },
       2, 44100.0},
      {"new sample rate", [](AEffect& e) { dispatch(e, effSetSampleRate, 0, 0, nullptr, 48000.0f); }, 1, 48000.0},
      {"same sample rate", [](AEffect& e) { dispatch(e, effSetSampleRate, 0, 0, nullptr, 44100.0f); }, 0, 44100.0},
      {"zero sample rate", [](AEffect& e) { dispatch(e, effSetSampleRate, 0, 0, nullptr, 0.0f); }, 0, 44100.0},
      {"NaN sample rate", [&](AEffect& e) { dispatch(e, effSetSampleRate, 0, 0, nullptr, nan); }, 0, 44100.0},
      {"block size", [](AEffect& e) { dispatch(e, effSetBlockSize, 0, 512); }, 0, 44100.0},
      {"program selection", [](AEffect& e) { dispatch(e, effSetProgram, 0, 0); }, 0, 44100.0},
      {"audio block", [](AEffect& e) { e.processDoubleReplacing(&e, nullptr, nullptr, 64); }, 0, 44100.0},
  };
  for (const Case& c : cases) {
    // The reset count starts at zero for each case only because the plug-in is created anew.
    HostedPlug hosted;
    c.call(hosted.effect);
    EXPECT_EQ(hosted.plug->resets, c.resets) << c.what;
    EXPECT_EQ(hosted.plug->sampleRate(), c.sampleRate) << c.what;
  }
}

TEST(ResetTest, BlockSizeIsKeptWhenValid) {
  HostedPlug hosted;
  EXPECT_EQ(hosted.plug->blockSize(), 1024);
  dispatch(hosted.effect, effSetBlockSize, 0, 512);
  EXPECT_EQ(hosted.plug->blockSize(), 512);
  // Zero and negative sizes are dropped, so the last valid size, 512, remains.
  dispatch(hosted.effect, effSetBlockSize, 0, 0);
  dispatch(hosted.effect, effSetBlockSize, 0, -5);
  EXPECT_EQ(hosted.plug->blockSize(), 512);
}

}  // namespace
