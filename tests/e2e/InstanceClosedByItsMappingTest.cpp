// A controller button mapped to an action that closes the very instance whose main-loop tick runs the action: REAPER
// closes a plug-in inside the call that removes it (its track, its FX, its project tab, the undone insertion). The
// rest of the tick's values of the closed instance are dropped, its pending feedback never goes out, and the tick
// ends cleanly; with the last instance the host wrapper's surface and hooks go after the tick, with another one that
// one keeps working. Under AddressSanitizer any touch of the closed instance fails the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "sim/Api.h"
#include "tessaron/plugin/StateFile.h"
#include "tests/e2e/ModuleInReaper.h"

namespace {

using Bytes = std::vector<unsigned char>;

constexpr int controllerOutput = 1;
constexpr int otherControllerOutput = 2;
constexpr unsigned char pressCc = 20;
constexpr unsigned char faderCc = 7;

const char* const absoluteMode = R"({"type": 0, "minSourceValue": 0, "maxSourceValue": 1, "minTargetValue": 0,
  "maxTargetValue": 1, "minTargetJump": 0, "maxTargetJump": 1, "reverseIsEnabled": false, "roundTargetValue": false,
  "scaleModeEnabled": false, "ignoreOutOfRangeSourceValuesIsEnabled": false, "eelControlTransformation": "",
  "eelFeedbackTransformation": ""})";

std::string ccSource(unsigned char number, int character) {
  return R"({"type": 0, "channel": 0, "number": )" + std::to_string(number) +
         R"(, "character": )" + std::to_string(character) + R"(, "is14Bit": false})";
}

// A fader on CC 7 setting the volume of the named track, with feedback to the controller on the output; and, when
// an action is given, a button on CC 20 running it.
std::string state(const std::string& volumeTrack, const std::string& actionCommand, int output) {
  std::string mappings = R"({"name": "Fader", "controlIsEnabled": true, "feedbackIsEnabled": true, "mode": )" +
                         std::string(absoluteMode) + R"(, "source": )" + ccSource(faderCc, 0) +
                         R"(, "target": {"type": 2, "trackName": ")" + volumeTrack +
                         R"(", "enableOnlyIfTrackIsSelected": false}})";
  if (!actionCommand.empty()) {
    mappings += R"(, {"name": "Button", "controlIsEnabled": true, "feedbackIsEnabled": false, "mode": )" +
                std::string(absoluteMode) + R"(, "source": )" + ccSource(pressCc, 1) +
                R"(, "target": {"type": 0, "commandName": ")" + actionCommand + R"(", "invocationType": 0}})";
  }
  return R"({"alwaysAutoDetectMode": false, "feedbackDeviceId": ")" + std::to_string(output) + R"(", "mappings": [)" +
         mappings + "]}";
}

class InstanceClosedByItsMappingTest : public ModuleInReaper {
 protected:
  void SetUp() override {
    ModuleInReaper::SetUp();
    reaper.setMidiOutput(controllerOutput, "Controller");
    reaper.setMidiOutput(otherControllerOutput, "Other controller");
  }

  AEffect* addConfiguredInstance(MediaTrack* track, const std::string& stateText) {
    AEffect* effect = host->instanceAt(track, host->addInstance(track));
    host->loadState(effect, tessaron::StateFile::parse(stateText, "state.json").chunk());
    return effect;
  }

  bool isOpen(AEffect* effect) {
    const std::vector<AEffect*> open = host->instances();
    return std::find(open.begin(), open.end(), effect) != open.end();
  }

  double volumeOf(MediaTrack* track) { return reaper.trackState(track)->volume; }
};

struct ClosingCase {
  const char* name;
  // The action's command name; empty: the test's script deleting the instance's own FX.
  std::string command;
  // Whether the closing instance sits in a tab of its own, the other instance staying in the first tab.
  bool ownTab;
  // Whether the bystander track keeps the volume the instance gave it (undo takes it back, a closed tab takes the
  // track).
  bool bystanderKeepsVolume;
};

class ClosingAction : public InstanceClosedByItsMappingTest,
                      public testing::WithParamInterface<std::tuple<ClosingCase, bool>> {};

TEST_P(ClosingAction, DropsTheRestOfTheTickAndLeavesTheOtherInstanceWorking) {
  const ClosingCase& c = std::get<0>(GetParam());
  const bool withOtherInstance = std::get<1>(GetParam());

  AEffect* other = nullptr;
  MediaTrack* otherTrack = nullptr;
  if (withOtherInstance) {
    otherTrack = reaper.addTrack("Other");
    other = addConfiguredInstance(otherTrack, state("Other", "", otherControllerOutput));
    if (c.ownTab) reaper.openProjectTab();
  }
  MediaTrack* bystander = reaper.addTrack("Bystander");
  MediaTrack* own = reaper.addTrack("Own");
  reaper.selectTrack(own, true);
  int ownFx = -1;
  std::string command = c.command;
  if (command.empty()) {
    reaper.registerScriptAction("DeleteOwnFx", [&own, &ownFx] { sim::TrackFX_Delete(own, ownFx); });
    command = "_DeleteOwnFx";
  }
  // Inserted as one undo point, which "Edit: Undo" takes back.
  Undo_BeginBlock2(nullptr);
  ownFx = host->addInstance(own);
  Undo_EndBlock2(nullptr, "Insert FX", -1);
  AEffect* closing = host->instanceAt(own, ownFx);
  host->loadState(closing, tessaron::StateFile::parse(state("Bystander", command, controllerOutput), "state.json").chunk());
  reaper.runMainLoopCycles(4);
  ASSERT_EQ(reaper.consoleText(), "");

  // One block: fader values, the press, then values the instance never gets to.
  for (unsigned char value : {64, 127}) host->sendMidi(closing, {0xB0, faderCc, value});
  host->sendMidi(closing, {0xB0, pressCc, 127});
  for (unsigned char value : {32, 0}) host->sendMidi(closing, {0xB0, faderCc, value});
  host->runAudioBlock(64);
  reaper.runMainLoopCycle();

  EXPECT_FALSE(isOpen(closing));
  if (c.bystanderKeepsVolume) {
    EXPECT_GT(volumeOf(bystander), 1.0) << "the fader's last value before the press applied, the ones after it dropped";
  }
  // The closed instance's pending feedback never goes out.
  reaper.clearSentMidi();
  reaper.runMainLoopCycles(3);
  host->runAudioBlock(64);
  EXPECT_TRUE(reaper.sentMidi(controllerOutput).empty());
  EXPECT_EQ(reaper.consoleText(), "");

  if (!withOtherInstance) {
    EXPECT_EQ(reaper.surfaceCount(), 0);
    EXPECT_EQ(reaper.audioHookCount(), 0);
    return;
  }
  EXPECT_EQ(reaper.surfaceCount(), 1);
  // MIDI still arrives, for the instance that stayed.
  host->sendMidi(other, {0xB0, faderCc, 127});
  host->runAudioBlock(64);
  reaper.runMainLoopCycles(2);
  EXPECT_GT(volumeOf(otherTrack), 1.0);
  EXPECT_EQ(reaper.consoleText(), "");
}

const ClosingCase closingCases[] = {
    {"RemoveTheOwnTrack", "40005", false, true},
    {"UndoTheInsertion", "40029", false, false},
    {"DeleteTheOwnFx", "", false, true},
    {"CloseTheProjectTab", "40860", true, false},
    {"OpenANewProjectInTheTab", "40023", true, false},
};

INSTANTIATE_TEST_SUITE_P(Table, ClosingAction, testing::Combine(testing::ValuesIn(closingCases), testing::Bool()),
                         [](const testing::TestParamInfo<std::tuple<ClosingCase, bool>>& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) ? "WithAnother" : "Alone");
                         });

}  // namespace
