// tessaron-sim's demo as a user runs it: the bundled project, state and controller script played through the plug-in
// module, how its timeline tells MIDI that repeats, and what it says about input files it cannot use.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "sim/TemporaryFolder.h"
#include "sim/program/ControllerScript.h"
#include "sim/program/DemoSession.h"
#include "sim/program/ScriptPlayer.h"
#include "sim/program/Timeline.h"
#include "tessaron/plugin/StateFile.h"
#include "tests/e2e/DemoThirdPartyEffect.h"

namespace {

const std::string examples = TESSARON_EXAMPLES_DIR;
// The output lines that contain `what`.
std::vector<std::string> linesSaying(const std::string& output, const std::string& what) {
  std::vector<std::string> found;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    if (line.find(what) != std::string::npos) found.push_back(line);
  }
  return found;
}

// One line of the timeline ("  0.630 s  REAPER          Track 3 "Bass": volume ..."): when, who speaks, what.
struct Happening {
  long ms;
  std::string who;
  std::string what;
};

// The timeline's lines, in the order told.
std::vector<Happening> timelineOf(const std::string& output) {
  constexpr std::size_t whoWidth = 16;
  const std::size_t start = output.find("\nTimeline of ");
  std::istringstream lines(output.substr(start, output.find("\nState saved by", start) - start));
  std::vector<Happening> timeline;
  for (std::string line; std::getline(lines, line);) {
    std::istringstream stamp(line);
    double seconds = 0;
    std::string unit;
    const std::size_t textStart = line.find(" s  ");
    if (!(stamp >> seconds >> unit) || unit != "s" || textStart == std::string::npos) continue;
    const std::string text = line.substr(textStart + 4);
    std::string who = text.substr(0, whoWidth);
    who.erase(who.find_last_not_of(' ') + 1);
    timeline.push_back({std::lround(seconds * 1000), who, text.size() > whoWidth ? text.substr(whoWidth) : ""});
  }
  return timeline;
}

// A happening the timeline must tell exactly once: `who` says something that contains `what`.
struct Expected {
  std::string who;
  std::string what;
};

// Where the one line matching `expected` stands in the timeline; -1 (and a failure) when none or several match.
int positionOf(const std::vector<Happening>& timeline, const Expected& expected) {
  int position = -1;
  int matches = 0;
  for (std::size_t i = 0; i < timeline.size(); ++i) {
    if (timeline[i].who == expected.who && timeline[i].what.find(expected.what) != std::string::npos) {
      position = static_cast<int>(i);
      ++matches;
    }
  }
  EXPECT_EQ(matches, 1) << expected.who << ": " << expected.what;
  return matches == 1 ? position : -1;
}

sim::DemoOptions bundledDemo() {
  sim::DemoOptions options;
  options.module = TESSARON_MODULE_PATH;
  options.project = examples + "/demo-project.rpp";
  options.state = examples + "/demo-state.json";
  options.script = examples + "/demo-controller.txt";
  return options;
}

// The bundled demo plays in real time (about 5 s), so its tests share one play.
const std::string& bundledDemoOutput() {
  static const std::string output = [] {
    std::ostringstream out;
    sim::runDemo(bundledDemo(), out);
    return out.str();
  }();
  return output;
}

// What the bundled script makes happen, in causal order, without the times (those are checked in one place below).
TEST(DemoTimelineTest, TheBundledScriptMovesReaperAndSendsFeedback) {
  const std::string& output = bundledDemoOutput();
  SCOPED_TRACE(output);
  const std::vector<Happening> timeline = timelineOf(output);

  // Once the state is loaded, the controller gets the current values: mute off, Bass volume at 0 dB.
  EXPECT_NE(output.find("MIDI sent to output 1 at start-up:\n  Note Off (Note On vel 0) C2 (36) ch 1 [90 24 00]\n"
                        "  CC 7 ch 1 = 91 [B0 07 5B]\n  CC 39 ch 1 = 82 [B0 27 52]\n"),
            std::string::npos);
  EXPECT_NE(output.find("REAPER console:\n  (empty)"), std::string::npos);
  EXPECT_TRUE(linesSaying(output, "REAPER console ").empty());

  // Each story: its happenings in this order, each told once. Stories run side by side, so nothing orders them.
  std::vector<std::vector<Expected>> stories = {
      // The 14-bit fader sets the volume of "Bass"; the feedback goes to output device 1 as the CC 7 / CC 39 pair.
      {{"in  FX input", "CC 39 ch 1 = 26 [B0 27 1A]  # fader to -6.02 dB"},
       {"REAPER", "Track 3 \"Bass\": volume -6.02 dB (was 0.00 dB)"},
       {"out device 1", "CC 7 ch 1 = 74 [B0 07 4A]"},
       {"out device 1", "CC 39 ch 1 = 26 [B0 27 1A]"}},
      // The button toggles mute and its light follows.
      {{"in  FX input", "# press: mute on"},
       {"REAPER", "Track 3 \"Bass\": mute on (was off)"},
       {"out device 1", "Note On C2 (36) ch 1 vel 127 [90 24 7F]"}},
      {{"in  FX input", "# press again: mute off"},
       {"REAPER", "Track 3 \"Bass\": mute off (was on)"},
       {"out device 1", "Note Off (Note On vel 0) C2 (36) ch 1 [90 24 00]"}},
      // The encoder steps pan right twice, then left three times.
      {{"REAPER", "Track 3 \"Bass\": pan 25%R (was center)"},
       {"REAPER", "Track 3 \"Bass\": pan 50%R (was 25%R)"},
       {"REAPER", "Track 3 \"Bass\": pan 25%R (was 50%R)"},
       {"REAPER", "Track 3 \"Bass\": pan center (was 25%R)"},
       {"REAPER", "Track 3 \"Bass\": pan 25%L (was center)"}},
      // Program changes step the presets.
      {{"REAPER", "preset \"Preset 1\" (was none)"}, {"REAPER", "preset \"Preset 2\" (was \"Preset 1\")"}},
      // MIDI clock at 120 bpm on input device 1 sets the tempo once 96 ticks are averaged, then follows 126 bpm.
      {{"in  device 1", "Clock [F8], 150 times every 20.83 ms"},
       {"REAPER", "Tempo: 120.00 bpm (was 96.00 bpm)"},
       {"in  device 1", "Clock [F8], 100 times every 19.84 ms"},
       {"REAPER", "Tempo: 121.88 bpm (was 120.00 bpm)"}},
      // Notes no mapping uses pass through to the plug-in's MIDI output.
      {{"in  FX input", "# E3 played on the keyboard"}, {"out plug-in", "Note On E3 (52) ch 1 vel 90 [90 34 5A]"}},
  };
  // The mod wheel on the FX input moves the low band of a real third-party plug-in, which shows its value as it
  // formats it. Without the plug-in (or on Windows) its FX stays offline and nothing moves.
  if (demoThirdPartyEffectLoads()) {
    stories.push_back({{"in  FX input", "CC 1 ch 1 = 32"},
                       {"REAPER", "Track 1 \"Keys\" FX 3 \"VST: 3 Band EQ (DISTRHO)\": Low -11.905512 dB (was 0.000000 dB)"},
                       {"in  FX input", "CC 1 ch 1 = 127"},
                       {"REAPER", "Low 24.000000 dB (was 0.188976 dB)"}});
  } else {
    std::printf("The demo's third-party plug-in %s does not load here: its mapping is not checked.\n",
                demoThirdPartyEffect);
    EXPECT_EQ(linesSaying(output, "3 Band EQ (DISTRHO)\": Low").size(), 0u);
  }
  for (const std::vector<Expected>& story : stories) {
    SCOPED_TRACE(story.front().what);
    int previous = -1;
    for (const Expected& expected : story) {
      const int position = positionOf(timeline, expected);
      EXPECT_GT(position, previous) << expected.who << ": " << expected.what;
      previous = position;
    }
  }
  // Matched MIDI does not pass through.
  for (const Happening& happening : timeline) {
    EXPECT_FALSE(happening.who == "out plug-in" && happening.what.rfind("CC", 0) == 0) << happening.what;
  }

  // At the end, the state the instance saves: the bundled one, read back.
  EXPECT_NE(output.find("State saved by the played instance (effGetChunk):\n{\n  \"alwaysAutoDetectMode\": true,\n"
                        "  \"feedbackDeviceId\": \"1\",\n"),
            std::string::npos);
  EXPECT_EQ(linesSaying(output, "\"name\": ").size(), 6u);
}

// The one place that knows the player's pace: a main-loop cycle every 30 ms, audio blocks of 512 samples at 48 kHz
// (10.67 ms), feedback batched for 10 ms. A change of that pace changes this test only.
TEST(DemoTimelineTest, StampsFollowTheMainLoopAndTheAudioBlocks) {
  const std::string& output = bundledDemoOutput();
  SCOPED_TRACE(output);
  const std::vector<Happening> timeline = timelineOf(output);
  ASSERT_FALSE(timeline.empty());

  const double blockMs = sim::ScriptPlayer::blockLength * 1000.0 / sim::ScriptPlayer::sampleRate;
  const long cycleMs = std::lround(sim::ScriptPlayer::mainLoopIntervalMs);
  long previous = 0;
  for (const Happening& happening : timeline) {
    SCOPED_TRACE(happening.who + ": " + happening.what);
    EXPECT_GE(happening.ms, previous) << "told in time order";
    previous = happening.ms;
    if (happening.who == "REAPER") {
      EXPECT_EQ(happening.ms % cycleMs, 0) << "REAPER changes in a main-loop cycle";
    } else if (happening.who.rfind("out ", 0) == 0) {
      EXPECT_EQ(happening.ms, std::lround(std::round(happening.ms / blockMs) * blockMs))
          << "MIDI leaves at the end of an audio block";
    }
  }

  const struct {
    Expected happening;
    long ms;
  } paced[] = {
      // The fader's messages (600 ms) arrive in the block ending at 608 ms; the next cycle, at 630 ms, applies them.
      {{"REAPER", "volume -6.02 dB"}, 630},
      // The cycle after (660 ms) flushes the feedback batch; the block ending at 661.3 ms sends it.
      {{"out device 1", "CC 7 ch 1 = 74"}, 661},
      // The 96th interval ends with the tick at 2000 ms, in the block ending at 2005.3 ms.
      {{"REAPER", "Tempo: 120.00 bpm"}, 2010},
      // The 168th interval (a multiple of 24 ticks) ends with the 126-bpm tick at 3482.1 ms, in the block ending at
      // 3488 ms.
      {{"REAPER", "Tempo: 121.88 bpm"}, 3510},
  };
  for (const auto& expected : paced) {
    const int position = positionOf(timeline, expected.happening);
    if (position >= 0) {
      EXPECT_EQ(timeline[static_cast<std::size_t>(position)].ms, expected.ms) << expected.happening.what;
    }
  }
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
                           "    FX chain, slot 2: JS: phaser\n    FX chain, slot 3: VST: 3 Band EQ (DISTRHO)\n"
                           "    send 1 to \"Effects\"\n"),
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

TEST_F(DemoInputFileTest, AMappingsEditorIsDrawnFromItsRowAndAMissingMappingIsNamed) {
  sim::DemoOptions options = bundledDemo();
  options.script.clear();
  options.mappingEditorNumber = 6;
  options.mappingEditorPicture = (folder / "mapping.png").string();
  std::ostringstream out;
  sim::runDemo(options, out);
  EXPECT_NE(out.str().find("Wrote a picture of the editor of mapping 6 to " + options.mappingEditorPicture),
            std::string::npos)
      << out.str();
  EXPECT_GT(std::filesystem::file_size(options.mappingEditorPicture), 0u);

  options.mappingEditorNumber = 7;
  std::ostringstream again;
  try {
    sim::runDemo(options, again);
    FAIL() << "ran";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "the played instance has no mapping 7");
  }
}

}  // namespace
