// An action that opens a modal dialog (a script asking for input, a message box) keeps REAPER's main thread in the
// dialog's message loop, which goes on running the main loop's cycles, and so the plug-in's tick, inside the call
// that ran the action. The plug-in runs such actions from a mapping's apply in the tick, from a task or a run-loop
// item of the tick ("Go there"), from an editor's handler (a value field's commit), and code of ours observing a
// state that the tick settles may as well. Whatever was on the stack, with values of other mappings and of another
// instance waiting (also under overload), and whether or not the user deletes the instance's track while the dialog
// is open: nothing of ours is touched after it is freed (AddressSanitizer), no press applies twice, the plug-in stays
// still while the dialog is open, and once it closes every surviving target ends on its newest value and every
// surviving instance goes on working.
#include "tests/ui/MappingEditorInReaper.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "kestrum/Reaper.h"
#include "tessaron/plugin/PluginState.h"

namespace {

using Bytes = std::vector<unsigned char>;

constexpr unsigned char faderCc = 7;
constexpr unsigned char dialogCc = 20;
constexpr unsigned char countCc = 21;
// Main-loop cycles the dialog's message loop runs before the user closes it.
constexpr int dialogCycles = 3;

const char* const absoluteMode = R"({"type": 0, "minSourceValue": 0, "maxSourceValue": 1, "minTargetValue": 0,
  "maxTargetValue": 1, "minTargetJump": 0, "maxTargetJump": 1, "reverseIsEnabled": false, "roundTargetValue": false,
  "scaleModeEnabled": false, "ignoreOutOfRangeSourceValuesIsEnabled": false, "eelControlTransformation": "",
  "eelFeedbackTransformation": ""})";

std::string mappingJson(const std::string& name, unsigned char cc, int character, const std::string& target) {
  return R"({"name": ")" + name + R"(", "controlIsEnabled": true, "feedbackIsEnabled": false, "mode": )" +
         absoluteMode + R"(, "source": {"type": 0, "channel": 0, "number": )" + std::to_string(cc) +
         R"(, "character": )" + std::to_string(character) + R"(, "is14Bit": false}, "target": )" + target + "}";
}

std::string panOf(const std::string& track) {
  return R"({"type": 4, "trackName": ")" + track + R"(", "enableOnlyIfTrackIsSelected": false})";
}

std::string actionTarget(const std::string& commandName) {
  return R"({"type": 0, "commandName": ")" + commandName + R"(", "invocationType": 0})";
}

std::string stateOf(const std::vector<std::string>& mappings) {
  std::string list;
  for (const std::string& each : mappings) {
    list += (list.empty() ? "" : ", ") + each;
  }
  return R"({"alwaysAutoDetectMode": false, "mappings": [)" + list + "]}";
}

// The own instance: row 0 runs the dialog's action, row 1 sets the bystander track's pan, row 2 runs a counting action.
const std::string ownState = stateOf({mappingJson("Dialog", dialogCc, 1, actionTarget("_Dialog")),
                                      mappingJson("Fader", faderCc, 0, panOf("Bystander")),
                                      mappingJson("Count", countCc, 1, actionTarget("_Count"))});
const std::string otherState = stateOf({mappingJson("Fader", faderCc, 0, panOf("Other"))});

// Where the plug-in runs the dialog's action from.
enum class Origin {
  ControlApply,
  ControlApplyUnderOverload,
  QueuedTask,
  RunLoopItem,
  GoThereOfAnActionTarget,
  GoThereOfATrackTarget,
  ValueFieldCommit,
  StateSettle,
};

struct Case {
  Origin origin;
  bool withOther;
  bool closing;
};

std::string nameOf(Origin origin) {
  switch (origin) {
    case Origin::ControlApply: return "ControlApply";
    case Origin::ControlApplyUnderOverload: return "ControlApplyUnderOverload";
    case Origin::QueuedTask: return "QueuedTask";
    case Origin::RunLoopItem: return "RunLoopItem";
    case Origin::GoThereOfAnActionTarget: return "GoThereOfAnActionTarget";
    case Origin::GoThereOfATrackTarget: return "GoThereOfATrackTarget";
    case Origin::ValueFieldCommit: return "ValueFieldCommit";
    case Origin::StateSettle: return "StateSettle";
  }
  return "";
}

class NestedTickTest : public MappingEditorInReaper, public testing::WithParamInterface<Case> {
 protected:
  void SetUp() override {
    MappingEditorInReaper::SetUp();
    bystander = reaper.addTrack("Bystander");
    dialogCommand = reaper.registerScriptAction("Dialog", [this] { ++dialogRuns; });
    countCommand = reaper.registerScriptAction("Count", [this] { ++countRuns; });
    ASSERT_TRUE(instance().loadState(tessaron::parseStateText(ownState)));
    if (GetParam().withOther) {
      otherTrack = reaper.addTrack("Other");
      other = addInstance(otherTrack);
      tick();
      ASSERT_TRUE(plugin(other).loadState(tessaron::parseStateText(otherState)));
    }
    tick();
    ASSERT_EQ(reaper.consoleText(), "");
  }

  // While the first dialog is open: MIDI arrives for every instance, the user may delete the own track (closing the
  // instance), and at the last cycle the test looks whether the plug-in stayed still.
  void whileTheDialogIsOpen(int cycle) {
    if (cycle == 0) {
      ++dialogsOpened;
    }
    if (dialogsOpened != 1) {
      return;
    }
    if (cycle == 0) {
      ticksBeforeTheDialog = kestrum::Reaper::instance().mainLoopTickCount();
      // Work another thread queues meanwhile, as the editor's refresh from the state thread does.
      kestrum::Reaper::instance().executeLaterInMainThreadFast([this] { ++lateTasksRun; });
      kestrum::Reaper::instance().executeLaterInMainThread([this] { ++lateTasksRun; });
      sendFader(effect, 90);
      sendPress(effect, countCc);
      if (other != nullptr) {
        sendFader(other, 100);
      }
      host.runAudioBlock(64);
    } else if (cycle == 1 && GetParam().closing) {
      reaper.removeTrack(ownTrack);
    } else if (cycle == dialogCycles - 1) {
      stillWhileOpen = !closeTo(panOf(bystander), 90) && (other == nullptr || !closeTo(panOf(otherTrack), 100)) &&
                       lateTasksRun == 0;
      // REAPER ran its cycles meanwhile: what the plug-in checked of REAPER's state before is checked again.
      nestedTicksCounted = kestrum::Reaper::instance().mainLoopTickCount() - ticksBeforeTheDialog == dialogCycles - 1;
    }
  }

  void sendFader(AEffect* which, unsigned char value) { host.sendMidi(which, {0xB0, faderCc, value}); }
  void sendPress(AEffect* which, unsigned char cc) {
    host.sendMidi(which, {0xB0, cc, 127});
    if (which == effect && cc == countCc) {
      ++countPressesSent;
    }
  }

  // MIDI waiting when the dialog opens: the fader, presses of the counting mapping and, when the dialog's mapping
  // applies them, its presses between them (three presses of one mapping for one tick); under overload more than a
  // tick applies.
  void queueWaitingMidi(bool withDialogPresses, bool overload) {
    if (overload) {
      for (int i = 0; i < 150; ++i) {
        sendFader(effect, static_cast<unsigned char>(i % 128));
      }
    }
    for (const unsigned char value : {20, 40, 60}) {
      sendFader(effect, value);
      if (withDialogPresses) {
        sendPress(effect, dialogCc);
      }
      sendPress(effect, countCc);
    }
    if (other != nullptr) {
      sendFader(other, 30);
    }
    host.runAudioBlock(64);
  }

  double panOf(MediaTrack* track) { return reaper.trackState(track)->pan; }
  static bool closeTo(double pan, int value) { return std::abs(pan - (value / 127.0 * 2 - 1)) < 0.01; }
  bool isOpen(AEffect* which) {
    const std::vector<AEffect*> open = host.instances();
    return std::find(open.begin(), open.end(), which) != open.end();
  }

  // Runs the dialog's action once from the case's origin; gives how often the origin opened it.
  int openTheDialog() {
    const Origin origin = GetParam().origin;
    switch (origin) {
      case Origin::ControlApply:
      case Origin::ControlApplyUnderOverload:
        queueWaitingMidi(true, origin == Origin::ControlApplyUnderOverload);
        tick();
        return 3;
      case Origin::QueuedTask:
      case Origin::RunLoopItem: {
        queueWaitingMidi(false, false);
        kestrum::Reaper& reaper = kestrum::Reaper::instance();
        // Each task uses what it holds after the dialog: a task freed or overwritten while it runs fails here.
        const auto runDialog = [this, name = std::string("the task that opens the dialog")] {
          Main_OnCommandEx(dialogCommand, 0, nullptr);
          tasksRun.push_back(name);
        };
        const auto nextTask = [this, name = std::string("the task queued after it")] { tasksRun.push_back(name); };
        if (origin == Origin::QueuedTask) {
          reaper.executeLaterInMainThreadFast(runDialog);
          reaper.executeLaterInMainThreadFast(nextTask);
        } else {
          reaper.executeLaterInMainThread(runDialog);
          reaper.executeLaterInMainThread(nextTask);
        }
        tick();
        EXPECT_EQ(tasksRun, (std::vector<std::string>{"the task that opens the dialog", "the task queued after it"}));
        return 1;
      }
      case Origin::GoThereOfAnActionTarget:
      case Origin::GoThereOfATrackTarget: {
        const bool action = origin == Origin::GoThereOfAnActionTarget;
        // "Show action list" and "Scroll selected tracks into view", as a modal dialog would be.
        reaper.makeActionModal(action ? 40605 : 40913, dialogCycles,
                               [this](int cycle) { whileTheDialogIsOpen(cycle); });
        openMappingEditor(action ? 0 : 1);
        EXPECT_TRUE(click(IDC_EDITOR_GO_THERE));
        queueWaitingMidi(false, false);
        tick();
        return 0;
      }
      case Origin::ValueFieldCommit:
        openMappingEditor(0);
        queueWaitingMidi(false, false);
        EXPECT_TRUE(type(IDC_EDITOR_VALUE_EDIT, "1"));
        return 1;
      case Origin::StateSettle: {
        // Values waiting for the mappings the state replaces are dropped with them; the ones that arrive while the
        // dialog is open wait for the new mappings.
        if (other != nullptr) {
          sendFader(other, 30);
          host.runAudioBlock(64);
        }
        // Code of ours observing the list runs the action while the settle is on the stack.
        const rx::Subscription observer = instance().mappingsChanged().subscribe(
            [this](bool) { Main_OnCommandEx(dialogCommand, 0, nullptr); });
        std::thread([this] { host.loadState(effect, stateChunkOf(ownState)); }).join();
        tick();
        observer.unsubscribe();
        return 1;
      }
    }
    return 0;
  }

  MediaTrack* bystander = nullptr;
  MediaTrack* otherTrack = nullptr;
  AEffect* other = nullptr;
  int dialogCommand = 0;
  int countCommand = 0;
  int dialogRuns = 0;
  int countRuns = 0;
  int countPressesSent = 0;
  std::vector<std::string> tasksRun;
  int dialogsOpened = 0;
  int lateTasksRun = 0;
  std::uint64_t ticksBeforeTheDialog = 0;
  bool stillWhileOpen = false;
  bool nestedTicksCounted = false;
};

TEST_P(NestedTickTest, NothingIsTouchedAfterItGoesNoPressAppliesTwiceAndTheNewestValuesWin) {
  const Case c = GetParam();
  reaper.makeActionModal(dialogCommand, dialogCycles, [this](int cycle) { whileTheDialogIsOpen(cycle); });

  const int opened = openTheDialog();
  // The dialog closed; the ticks after it catch up.
  reaper.makeActionModal(dialogCommand, 0);
  reaper.makeActionModal(40605, 0);
  reaper.makeActionModal(40913, 0);
  tick();
  tick();

  EXPECT_GE(dialogsOpened, 1) << "the dialog opened";
  EXPECT_TRUE(stillWhileOpen) << "the plug-in acted while the dialog was open";
  EXPECT_TRUE(nestedTicksCounted);
  // The work queued while the dialog was open ran after it, once; the rest of the tick in which the last instance
  // closed may run it, the ticks after it have no surface to run it.
  EXPECT_LE(lateTasksRun, 2) << "a task ran twice";
  if (c.withOther || !c.closing) {
    EXPECT_EQ(lateTasksRun, 2);
  }
  EXPECT_EQ(reaper.consoleText(), "");
  EXPECT_LE(countRuns, countPressesSent) << "a press applied twice";
  EXPECT_EQ(isOpen(effect), !c.closing);
  if (c.closing) {
    EXPECT_LE(dialogRuns, opened);
    effect = nullptr;
    EXPECT_TRUE(editors().empty());
    EXPECT_EQ(reaper.surfaceCount(), c.withOther ? 1 : 0);
  } else {
    EXPECT_EQ(dialogRuns, opened);
    EXPECT_EQ(countRuns, countPressesSent);
    EXPECT_TRUE(closeTo(panOf(bystander), 90)) << panOf(bystander);
  }
  if (c.withOther) {
    EXPECT_TRUE(closeTo(panOf(otherTrack), 100)) << panOf(otherTrack);
  }

  // Every instance left goes on working.
  if (!c.closing) {
    sendFader(effect, 5);
    sendPress(effect, countCc);
  }
  if (c.withOther) {
    sendFader(other, 10);
  }
  host.runAudioBlock(64);
  tick();
  if (!c.closing) {
    EXPECT_TRUE(closeTo(panOf(bystander), 5)) << panOf(bystander);
    EXPECT_EQ(countRuns, countPressesSent);
  }
  if (c.withOther) {
    EXPECT_TRUE(closeTo(panOf(otherTrack), 10)) << panOf(otherTrack);
  }
  EXPECT_EQ(reaper.consoleText(), "");
}

std::vector<Case> allCases() {
  std::vector<Case> cases;
  for (const Origin origin : {Origin::ControlApply, Origin::ControlApplyUnderOverload, Origin::QueuedTask,
                              Origin::RunLoopItem, Origin::GoThereOfAnActionTarget, Origin::GoThereOfATrackTarget,
                              Origin::ValueFieldCommit, Origin::StateSettle}) {
    for (const bool withOther : {false, true}) {
      for (const bool closing : {false, true}) {
        // Nothing the settle runs can reach a dialog; the test's observer stands in for one, but an observer of the
        // list that closes the instance is a case of its own (the list's change emission is not made for it).
        if (origin != Origin::StateSettle || !closing) {
          cases.push_back({origin, withOther, closing});
        }
      }
    }
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Table, NestedTickTest, testing::ValuesIn(allCases()),
                         [](const testing::TestParamInfo<Case>& info) {
                           return nameOf(info.param.origin) + (info.param.withOther ? "WithAnother" : "Alone") +
                                  (info.param.closing ? "Closing" : "");
                         });

}  // namespace
