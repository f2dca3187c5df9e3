// LINUX_ONLY: Debian's plug-ins are Linux modules (.so), which a Windows host cannot load.
// Real third-party VST 2 plug-ins from Debian (dpf-plugins-vst, which scripts/install.sh installs) on tracks of the
// simulated REAPER beside the plug-in module: they run blocks (a synth sounds after a note), follow a mapping of the
// plug-in, show their parameters as they format them, and keep their state through a project save and reload.
// Without the package the tests skip, saying so.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "sim/ProjectFile.h"
#include "tessaron/plugin/StateFile.h"
#include "tests/e2e/ModuleInReaper.h"

namespace {

// Builds small projects in the simulated REAPER and checks a loaded plug-in from two sides:
// through its own AEffect and through REAPER's TrackFX functions. The first three tests skip
// unless both module files exist, while the last uses a path that must not exist. Tests put an FX
// on a track, fetch its instance by track and slot, then drive it with audio blocks and, where a
// mapping must act, main-loop cycles. `host` and `reaper` come from the fixture's base and hold
// the state that a test's steps share.
const std::string effectPath = "/usr/lib/vst/3BandEQ-vst.so";
const std::string synthPath = "/usr/lib/vst/Kars-vst.so";

// A macro rather than a function, because GTEST_SKIP returns from the function it stands in:
// inside a helper it would leave only the helper and the test would run on. Both files must exist,
// even for a test that loads just one.
#define SKIP_WITHOUT_DEBIAN_PLUGINS()                                                                            \
  if (!std::filesystem::exists(effectPath) || !std::filesystem::exists(synthPath)) {                            \
    GTEST_SKIP() << "dpf-plugins-vst is not installed (scripts/install.sh installs it): no " << effectPath << " or " \
                 << synthPath;                                                                                   \
  }

// A mapping of the plug-in: CC 1 on channel 1 sets parameter 0 of the first FX on the track "Effects".
const char* const modWheelToEqState = R"({"mappings": [{
  "controlIsEnabled": true, "feedbackIsEnabled": false,
  "mode": {"type": 0, "minSourceValue": 0, "maxSourceValue": 1, "minTargetValue": 0, "maxTargetValue": 1,
           "minTargetJump": 0, "maxTargetJump": 1, "reverseIsEnabled": false, "roundTargetValue": false,
           "scaleModeEnabled": false, "ignoreOutOfRangeSourceValuesIsEnabled": false,
           "eelControlTransformation": "", "eelFeedbackTransformation": ""},
  "name": "Mod wheel: EQ low", "source": {"type": 0, "channel": 0, "number": 1, "character": 0, "is14Bit": false},
  "target": {"type": 1, "trackName": "Effects", "fxIndex": 0, "isInputFx": false, "paramIndex": 0,
             "enableOnlyIfFxHasFocus": false, "enableOnlyIfTrackIsSelected": false}}]})";

class DebianPluginsTest : public ModuleInReaper {
 protected:
  std::string formatted(MediaTrack* track, int fx, int param) {
    // Zeroed, so the result is an empty string if the call writes nothing.
    char text[64] = {};
    TrackFX_GetFormattedParamValue(track, fx, param, text, sizeof text);
    return text;
  }
};

TEST_F(DebianPluginsTest, ASynthSoundsWithinEightSmallBlocksOfANote) {
  SKIP_WITHOUT_DEBIAN_PLUGINS();
  MediaTrack* track = reaper.addTrack("Keys");
  ASSERT_EQ(reaper.addVstFx(track, synthPath), 0);
  AEffect* synth = host->instanceAt(track, 0);
  ASSERT_NE(synth, nullptr);
  EXPECT_EQ(host->pluginModel(synth)->fileName, synthPath);
  char name[256] = {};
  TrackFX_GetFXName(track, 0, name, sizeof name);
  // rfind with position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(std::string(name).rfind("VSTi: ", 0), 0u) << name;

  host->runAudioBlock(64);
  EXPECT_EQ(host->outputPeak(synth), 0.0) << "silent before a note";
  host->sendMidi(synth, {0x90, 60, 100});
  double peak = 0.0;
  // The threshold of -60 dB is 10^(-60/20) = 0.001 of full scale. The loop stops at the first
  // block above it, or after 8 blocks of 64 samples, 512 in all; `peak` starts at 0, so at least
  // one block runs.
  for (int block = 0; block < 8 && peak <= std::pow(10.0, -60.0 / 20); ++block) {
    host->runAudioBlock(64);
    peak = host->outputPeak(synth);
  }
  EXPECT_GT(peak, std::pow(10.0, -60.0 / 20));
  // A block longer than the block size told re-readies the instance first.
  host->runAudioBlock(2048);
  host->closeAll();
}

TEST_F(DebianPluginsTest, AnEffectFollowsAMappingAndShowsItsOwnTexts) {
  SKIP_WITHOUT_DEBIAN_PLUGINS();
  MediaTrack* controller = reaper.addTrack("Controller");
  // The mapping finds its target by this track name, so the two must stay equal.
  MediaTrack* effects = reaper.addTrack("Effects");
  ASSERT_EQ(reaper.addVstFx(effects, effectPath), 0);
  AEffect* eq = host->instanceAt(effects, 0);
  ASSERT_NE(eq, nullptr);
  ASSERT_GE(host->addInstance(controller), 0);
  AEffect* tessaron = host->instanceAt(controller, 0);
  host->loadState(tessaron, tessaron::StateFile::parse(modWheelToEqState, "state.json").chunk());
  reaper.runMainLoopCycles(4);
  host->runAudioBlock(64);
  EXPECT_FALSE(host->usesDoublePrecision(eq)) << "the module offers float blocks only";
  EXPECT_TRUE(host->usesDoublePrecision(tessaron)) << "REAPER uses the double path where a plug-in offers it";

  const std::string before = formatted(effects, 0, 0);
  // CC 1 with value 0 is the low end of the mapping's full 0 to 1 range, and 127 below is the high
  // end, so the parameter can be compared exactly with 0 and 1. The audio block delivers the
  // message and the main-loop cycle after it applies the change, so the checks need both, in this
  // order.
  host->sendMidi(tessaron, {0xB0, 1, 0});
  host->runAudioBlock(64);
  reaper.runMainLoopCycle();
  EXPECT_EQ(eq->getParameter(eq, 0), 0.0f);
  EXPECT_EQ(TrackFX_GetParamNormalized(effects, 0, 0), 0.0);
  // The plug-in's own text for its lowest value (in dB), not REAPER's fallback for a number.
  const std::string lowest = formatted(effects, 0, 0);
  EXPECT_NE(lowest, before);
  EXPECT_NE(lowest.find("dB"), std::string::npos) << lowest;

  host->sendMidi(tessaron, {0xB0, 1, 127});
  host->runAudioBlock(64);
  reaper.runMainLoopCycle();
  EXPECT_EQ(eq->getParameter(eq, 0), 1.0f);
  EXPECT_NE(formatted(effects, 0, 0), lowest);
  EXPECT_EQ(reaper.consoleText(), "");
  host->closeAll();
}

TEST_F(DebianPluginsTest, ParameterValuesSurviveAProjectSaveAndReload) {
  SKIP_WITHOUT_DEBIAN_PLUGINS();
  MediaTrack* effects = reaper.addTrack("Effects");
  MediaTrack* keys = reaper.addTrack("Keys");
  ASSERT_EQ(reaper.addVstFx(effects, effectPath), 0);
  ASSERT_EQ(reaper.addVstFx(keys, synthPath), 0);
  ASSERT_GE(host->addInstance(keys), 0);
  // 0.25, 0.75 and 0.125 are exact in binary, so passing between double and the plug-in's float
  // loses nothing.
  TrackFX_SetParamNormalized(effects, 0, 0, 0.25);
  TrackFX_SetParamNormalized(effects, 0, 2, 0.75);
  TrackFX_SetParamNormalized(keys, 0, 1, 0.125);
  const std::string eqText = formatted(effects, 0, 0);
  host->runAudioBlock(64);

  const std::string saved = sim::writeProjectFile(*host);
  EXPECT_NE(saved.find(" " + effectPath + " "), std::string::npos) << saved;
  // The old host goes before the simulated REAPER is reset, and a new host is made only after
  // that. From here `effects` and `keys` belong to the discarded project, so tracks are fetched
  // again by index, in the order they were added: 0 is "Effects", 1 is "Keys".
  host.reset();
  reaper.reset();
  host = std::make_unique<sim::VstHost>(module().entry());
  // Three instances: the equaliser, the synth and the module's own on "Keys".
  ASSERT_EQ(sim::loadProjectFile(saved, *host), 3);
  AEffect* eq = host->instanceAt(GetTrack(nullptr, 0), 0);
  AEffect* synth = host->instanceAt(GetTrack(nullptr, 1), 0);
  ASSERT_NE(eq, nullptr);
  ASSERT_NE(synth, nullptr);
  EXPECT_FLOAT_EQ(eq->getParameter(eq, 0), 0.25f);
  EXPECT_FLOAT_EQ(eq->getParameter(eq, 2), 0.75f);
  EXPECT_FLOAT_EQ(synth->getParameter(synth, 1), 0.125f);
  EXPECT_DOUBLE_EQ(TrackFX_GetParamNormalized(GetTrack(nullptr, 0), 0, 0), 0.25);
  EXPECT_EQ(formatted(GetTrack(nullptr, 0), 0, 0), eqText);
  host->closeAll();
}

TEST_F(DebianPluginsTest, AModuleThatIsMissingStaysOfflineInTheProject) {
  const std::string project =
      "<REAPER_PROJECT 0.1 \"6.0/x64\"\n<TRACK\nNAME \"Effects\"\n<FXCHAIN\nSHOW 0\nLASTSEL 0\nDOCKED 0\nBYPASS 0 0 0\n"
      "<VST \"VST: Gone (Nobody)\" /nonexistent/Gone-vst.so 0 \"\" 1234\nAAAA\n>\nFLOATPOS 0 0 0 0\n"
      "FXID {4A1D6C2E-0B7E-4F5A-9C31-2D8E6F1B7A04}\nWAK 0\n>\n>\n>\n";
  // The result counts loaded instances, so it is 0 although the FX keeps its slot in the chain, as
  // the count of 1 below shows.
  EXPECT_EQ(sim::loadProjectFile(project, *host), 0);
  EXPECT_EQ(TrackFX_GetCount(GetTrack(nullptr, 0)), 1);
  EXPECT_NE(sim::writeProjectFile(*host).find("/nonexistent/Gone-vst.so"), std::string::npos);
  // Adding a missing module directly throws, unlike loading a project that names it.
  EXPECT_THROW(reaper.addVstFx(GetTrack(nullptr, 0), "/nonexistent/Gone-vst.so"), std::runtime_error);
}

}  // namespace
