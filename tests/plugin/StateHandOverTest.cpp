// States handed over on the host's state thread, one to three before a main-loop tick, readable or not, with saves
// on that thread between them: the instance ends in the state of the last one received (applied, or kept unread and
// reported as any unreadable state is), it no longer counts as loading after the tick that settles them, and an
// edit after that flags the project and is what the next save gives.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/iplug/IPlugVST.h"
#include "tessaron/plugin/PluginState.h"
#include "tests/plugin/PluginInReaper.h"

namespace state_hand_over_test {

using tessaron::Tessaron;
using Chunk = std::vector<unsigned char>;

// Each names every setting, so that the text it leaves does not depend on the state before it.
std::string stateWith(const std::string& settings, const std::string& mappings) {
  return R"({"alwaysAutoDetectMode":true,"letUnmatchedEventsThrough":true,)" + settings + R"(,"mappings":[)" +
         mappings + "]}";
}
const std::string startState =
    stateWith(R"("controlDeviceId":"3","letMatchedEventsThrough":false)", R"({"name":"start"})");
const std::string readableA =
    stateWith(R"("controlDeviceId":"4","letMatchedEventsThrough":false)", R"({"name":"a","target":{"type":2}})");
const std::string readableB = stateWith(R"("controlDeviceId":"3","letMatchedEventsThrough":true)",
                                        R"({"name":"b1"},{"name":"b2","target":{"type":4}})");
// Checked on the state thread already: a mapping element that is no object.
const Chunk unreadable = stateChunkOf(R"({"mappings":[1]})");
// The plug-in's text without the framework's header in front.
const Chunk headerless(readableA.begin(), readableA.end());

constexpr const char* notValid = "Data in the clipboard is not valid";

int occurrences(const std::string& text, const std::string& part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

class StateHandOverTest : public PluginInReaper, public testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    PluginInReaper::SetUp();
    reaper.setMidiInput(3, "Keys");
    reaper.setMidiInput(4, "Pads");
    effect = addInstance(reaper.addTrack("Own"));
    reaper.runMainLoopCycle();
    // Each readable state as the instance saves it once applied.
    for (const std::string* state : {&readableA, &readableB, &startState}) {
      ASSERT_TRUE(instance().loadState(tessaron::parseStateText(*state)));
      savedTexts.push_back(instance().stateAsText(false));
    }
    tickUntilSavedTextIsBuilt(effect);
  }

  Tessaron& instance() { return plugin(effect); }
  bool dirty() { return reaper.isProjectDirty(reaper.currentProject()); }

  void receiveOnStateThread(const Chunk& chunk) {
    std::thread([&] { host.loadState(effect, chunk); }).join();
  }
  Chunk saveOnStateThread() {
    Chunk saved;
    std::thread([&] { saved = host.saveState(effect); }).join();
    return saved;
  }

  AEffect* effect = nullptr;
  std::vector<std::string> savedTexts;
};

// Steps: A and B readable states, U an unreadable one, H one without the framework's header, S a save on the state
// thread, | a main-loop tick (the sequence ends with one).
TEST_P(StateHandOverTest, TheLastStateReceivedSettlesInTheNextTick) {
  const std::string steps = GetParam();
  // What a save must give: the chunk received last since the settled state, or the instance's state.
  std::optional<Chunk> kept;
  std::string applied = savedTexts[2];
  bool lastWasReadable = false;
  std::string lastText;
  int unreadableCount = 0;
  for (const char step : steps) {
    switch (step) {
      case 'A':
      case 'B':
        kept = stateChunkOf(step == 'A' ? readableA : readableB);
        lastWasReadable = true;
        lastText = savedTexts[step == 'A' ? 0 : 1];
        receiveOnStateThread(*kept);
        break;
      case 'U':
      case 'H':
        kept = step == 'U' ? unreadable : headerless;
        lastWasReadable = false;
        ++unreadableCount;
        receiveOnStateThread(*kept);
        break;
      case 'S':
        EXPECT_EQ(saveOnStateThread(), kept ? *kept : stateChunkOf(instance().stateAsText(false)))
            << "a save before step " << &step - steps.data();
        break;
      case '|':
        reaper.runMainLoopCycle();
        tickUntilSavedTextIsBuilt(effect);
        if (lastWasReadable) {
          kept.reset();
          applied = lastText;
          lastWasReadable = false;
        }
        break;
    }
  }

  EXPECT_FALSE(instance().isLoadingState());
  EXPECT_EQ(instance().stateAsText(false), applied);
  EXPECT_EQ(saveOnStateThread(), kept ? *kept : stateChunkOf(applied));
  const std::string console = reaper.consoleText();
  EXPECT_EQ(occurrences(console, notValid), unreadableCount) << console;
  if (kept) {
    EXPECT_NE(console.find("keeps the saved state it could not read"), std::string::npos) << console;
  }

  reaper.saveProject(reaper.currentProject());
  instance().letUnmatchedEventsThrough.set(!instance().letUnmatchedEventsThrough.get());
  EXPECT_TRUE(dirty()) << "an edit flags the project";
  reaper.runMainLoopCycle();
  const std::string edited = instance().stateAsText(false);
  EXPECT_NE(edited, applied);
  EXPECT_EQ(saveOnStateThread(), stateChunkOf(edited)) << "the edit is saved";
  EXPECT_EQ(host.saveState(effect), stateChunkOf(edited));
}

INSTANTIATE_TEST_SUITE_P(Sequences, StateHandOverTest,
                         testing::Values("A|", "U|", "H|", "AU|", "AH|", "UA|", "AB|", "ABU|", "UAB|", "AUB|",
                                         "ASU|", "ASUS|", "SAS|", "A|U|", "U|A|", "AU|B|", "AB|U|", "A|S|HS|",
                                         "ASB|SUS|SAS|", "U|H|"));

}  // namespace state_hand_over_test
