// tessaron-sim's demo as a user runs it: the bundled project, state and controller script played through the plug-in
// module, how its timeline tells MIDI that repeats, and what it says about input files it cannot use.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "sim/TemporaryFolder.h"
#include "sim/program/ControllerScript.h"
#include "sim/program/DemoSession.h"
#include "sim/program/Timeline.h"
#include "tessaron/plugin/StateFile.h"

namespace {

const std::string examples = TESSARON_EXAMPLES_DIR;

sim::DemoOptions bundledDemo() {
  sim::DemoOptions options;
  options.module = TESSARON_MODULE_PATH;
  options.project = examples + "/demo-project.rpp";
  options.state = examples + "/demo-state.json";
  options.script = examples + "/demo-controller.txt";
  return options;
}

// The output lines that contain `what`.
std::vector<std::string> linesSaying(const std::string& output, const std::string& what) {
  std::vector<std::string> found;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    if (line.find(what) != std::string::npos) found.push_back(line);
  }
  return found;
}

TEST(DemoTimelineTest, TheBundledScriptMovesReaperAndSendsFeedback) {
  std::ostringstream out;
  sim::runDemo(bundledDemo(), out);
  const std::string output = out.str();
  SCOPED_TRACE(output);

  // Once the state is loaded, the controller gets the current values: mute off, Bass volume at 0 dB.
  EXPECT_NE(output.find("MIDI sent to output 1 at start-up:\n  Note Off (Note On vel 0) C2 (36) ch 1 [90 24 00]\n"
                        "  CC 7 ch 1 = 91 [B0 07 5B]\n  CC 39 ch 1 = 82 [B0 27 52]\n"),
            std::string::npos);
  EXPECT_NE(output.find("REAPER console:\n  (empty)"), std::string::npos);
  EXPECT_TRUE(linesSaying(output, "REAPER console ").empty());
  // The fader on the FX input moves the phaser's depth; matched MIDI does not pass through.
  EXPECT_EQ(linesSaying(output, "Track 1 \"Keys\" FX 2 \"JS: phaser\": Depth (%) 100.0 (was 50.4)").size(), 1u);
  EXPECT_TRUE(linesSaying(output, "out plug-in     CC").empty());
  // The 14-bit fader sets the volume of "Bass" in the next main-loop cycle; the feedback goes to output device 1
  // as the CC 7 / CC 39 pair in an audio block after the batch's 10 ms.
  EXPECT_EQ(linesSaying(output, "  0.630 s  REAPER          Track 3 \"Bass\": volume -6.02 dB (was 0.00 dB)").size(),
            1u);
  EXPECT_EQ(linesSaying(output, "  0.661 s  out device 1    CC 7 ch 1 = 74 [B0 07 4A]").size(), 1u);
  EXPECT_EQ(linesSaying(output, "  0.661 s  out device 1    CC 39 ch 1 = 26 [B0 27 1A]").size(), 1u);
  // The button toggles mute and its light follows; the encoder steps pan; program changes step the presets.
  EXPECT_EQ(linesSaying(output, "Track 3 \"Bass\": mute on (was off)").size(), 1u);
  EXPECT_EQ(linesSaying(output, "out device 1    Note On C2 (36) ch 1 vel 127").size(), 1u);
  EXPECT_EQ(linesSaying(output, "Track 3 \"Bass\": mute off (was on)").size(), 1u);
  EXPECT_EQ(linesSaying(output, "Track 3 \"Bass\": pan 25%L (was center)").size(), 1u);
  EXPECT_EQ(linesSaying(output, "preset \"Preset 2\" (was \"Preset 1\")").size(), 1u);
  // MIDI clock at 120 bpm on input device 1 sets the tempo once 96 ticks are averaged, then follows 126 bpm beat by
  // beat.
  EXPECT_EQ(linesSaying(output, "  2.010 s  REAPER          Tempo: 120.00 bpm (was 96.00 bpm)").size(), 1u);
  EXPECT_EQ(linesSaying(output, "  3.510 s  REAPER          Tempo: 121.88 bpm (was 120.00 bpm)").size(), 1u);
  // Notes no mapping uses pass through to the plug-in's MIDI output.
  EXPECT_EQ(linesSaying(output, "out plug-in     Note On E3 (52) ch 1 vel 90 [90 34 5A]").size(), 1u);
  // At the end, the state the instance saves: the bundled one, read back.
  EXPECT_NE(output.find("State saved by the played instance (effGetChunk):\n{\n  \"alwaysAutoDetectMode\": true,\n"
                        "  \"feedbackDeviceId\": \"1\",\n"),
            std::string::npos);
  EXPECT_EQ(linesSaying(output, "\"name\": ").size(), 6u);
}

TEST(DemoTimelineTextTest, MidiOutRepeatedUnchangedIsToldOnceThenCounted) {
  std::ostringstream out;
  sim::Timeline timeline(out);
  // A plug-in sends every message in three bytes; a clock is one.
  for (double time : {10.0, 20.0, 30.0}) timeline.pluginOut(time, {0xF8, 0, 0});
  timeline.deviceOut(40, 2, {0xB0, 7, 100});
  timeline.pluginOut(50, {0xF8, 0, 0});
  timeline.pluginOut(60, {0xF8, 0, 0});
  timeline.finish();
  EXPECT_EQ(out.str(),
            "  0.010 s  out plug-in     Clock [F8]\n"
            "  0.030 s  out plug-in     the same 2 more times, the last one now\n"
            "  0.040 s  out device 2    CC 7 ch 1 = 100 [B0 07 64]\n"
            "  0.050 s  out plug-in     Clock [F8]\n"
            "  0.060 s  out plug-in     the same 1 more time, the last one now\n");
}

struct BadScript {
  const char* name;
  const char* text;
  const char* message;
};

class DemoScriptErrorTest : public testing::TestWithParam<BadScript> {};

TEST_P(DemoScriptErrorTest, NamesTheLineAndWhatIsWrong) {
  try {
    sim::ControllerScript::parse(std::string("# a comment\n\n") + GetParam().text, "my.txt");
    FAIL() << "parsed";
  } catch (const sim::ScriptError& e) {
    EXPECT_EQ(std::string(e.what()), std::string("my.txt, line 3: ") + GetParam().message);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, DemoScriptErrorTest,
    testing::Values(
        BadScript{"NegativeTime", "-5 fx B0 07 64", "the time \"-5\" is no number of milliseconds (0 or more)"},
        BadScript{"UnknownPort", "10 usb B0 07 64", "unknown port \"usb\" (fx or device N)"},
        BadScript{"DeviceOutOfRange", "10 device 64 F8", "the device \"64\" is no MIDI input device number (0 to 63)"},
        BadScript{"NotHex", "10 fx B0 07 1G", "\"1G\" is no byte in hex (00 to FF)"},
        BadScript{"TooFewBytes", "10 fx B0 07", "a message with status B0 has 3 byte(s), not 2"},
        BadScript{"DataByteAbove7F", "10 fx 90 3C 80", "data bytes go from 00 to 7F"},
        BadScript{"SysEx", "10 fx F0 7E F7",
                  "the message must start with a status byte of a short message (80 to EF, F1 to FF; no SysEx)"},
        BadScript{"RepeatWithoutInterval", "10 device 0 F8 repeat 4",
                  "expected \"every\" after the repeat count (see the format at the top of the file)"},
        BadScript{"ZeroInterval", "10 device 0 F8 repeat 4 every 0",
                  "the interval \"0\" is no number of milliseconds above 0"}),
    [](const testing::TestParamInfo<BadScript>& info) { return std::string(info.param.name); });

TEST(DemoScriptTest, RepeatsExpandAndEventsOfOneTimeKeepTheirLineOrder) {
  const sim::ControllerScript script = sim::ControllerScript::parse(
      "40 fx C0 02  # second at 40\n0 device 3 F8 repeat 3 every 20\n40 fx C0 01\n", "s.txt");
  std::vector<std::string> order;
  for (const sim::ScriptEvent& event : script.events()) {
    order.push_back(std::to_string(static_cast<int>(event.timeMs)) + (event.port.isFxInput ? " fx " : " dev ") +
                    std::to_string(event.bytes.back()));
  }
  EXPECT_EQ(order, (std::vector<std::string>{"0 dev 248", "20 dev 248", "40 fx 2", "40 dev 248", "40 fx 1"}));
  EXPECT_EQ(script.devices(), std::vector<int>{3});
  EXPECT_EQ(script.events()[2].comment, "second at 40");
}

// Input files the program cannot use stop it before anything is played, with the file and line named.
class DemoInputFileTest : public testing::Test {
 protected:
  void SetUp() override {
    folder = sim::makeTemporaryFolder("demo-input");
    std::filesystem::create_directories(folder);
  }
  void TearDown() override { std::filesystem::remove_all(folder); }

  std::string file(const std::string& name, const std::string& text) {
    const std::string path = (folder / name).string();
    std::ofstream(path) << text;
    return path;
  }

  std::filesystem::path folder;
};

TEST_F(DemoInputFileTest, TheProjectsSendIsLoadedAndSavedBack) {
  sim::DemoOptions options = bundledDemo();
  options.state.clear();
  options.script.clear();
  options.save = (folder / "saved.rpp").string();
  std::ostringstream out;
  sim::runDemo(options, out);
  EXPECT_NE(out.str().find("  Track 1 \"Keys\"\n    FX chain, slot 1: VSTi: ReaSynth (Cockos)\n"
                           "    FX chain, slot 2: JS: phaser\n    send 1 to \"Effects\"\n"),
            std::string::npos)
      << out.str();
  std::ifstream saved(options.save);
  std::ostringstream text;
  text << saved.rdbuf();
  EXPECT_NE(text.str().find("NAME \"Effects\"\n"), std::string::npos);
  EXPECT_NE(text.str().find("\nAUXRECV 0 0 0.5 0 0 0 0 0 0 -1:U 0 -1 ''\n>\n"), std::string::npos) << text.str();
}

TEST_F(DemoInputFileTest, AStateThatIsNoJsonNamesItsLine) {
  sim::DemoOptions options = bundledDemo();
  options.state = file("state.json", "{\n  \"mappings\": [\n    oops\n  ]\n}\n");
  std::ostringstream out;
  try {
    sim::runDemo(options, out);
    FAIL() << "ran";
  } catch (const tessaron::StateFileError& e) {
    EXPECT_NE(std::string(e.what()).find("state.json: syntax error at line 3"), std::string::npos) << e.what();
  }
  EXPECT_EQ(out.str(), "");
}

TEST_F(DemoInputFileTest, AStateThePluginCannotReadIsReportedAfterTheStartUp) {
  sim::DemoOptions options = bundledDemo();
  options.state = file("state.json", "{\"mappings\": 7}");
  std::ostringstream out;
  EXPECT_THROW(sim::runDemo(options, out), sim::StateRejected);
  EXPECT_NE(out.str().find("Data in the clipboard is not valid:"), std::string::npos) << out.str();
  EXPECT_EQ(out.str().find("Timeline"), std::string::npos);
}

}  // namespace
