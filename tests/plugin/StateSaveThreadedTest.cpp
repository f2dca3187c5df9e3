// Saves on a host thread of their own while REAPER's main thread changes what the state holds (run under
// AddressSanitizer and ThreadSanitizer): tracks come, are renamed and go, FX are added, moved and removed, settings
// and mappings are edited and states loaded. Each save gives complete JSON that is a state the instance was in (equal
// to it, or, while the texts of a load are still as read, bringing it into another instance), and that thread calls
// no REAPER function.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/iplug/ByteChunk.h"
#include "platform/iplug/IPlugVST.h"
#include "tessaron/plugin/PluginState.h"
#include "tessaron/plugin/StateChunk.h"
#include "tests/plugin/PluginInReaper.h"
#include "tests/support/threads/WaitUntil.h"

namespace state_save_threaded_test {

using tessaron::Tessaron;

// Mappings of the tracks "Other" and "Third" by name, of the first FX of "Other", and of the instance's own track.
std::string stateText(int round) {
  return R"({"letMatchedEventsThrough":)" + std::string(round % 2 ? "true" : "false") +
         R"(,"mappings":[{"name":"volume )" + std::to_string(round) +
         R"(","target":{"type":2,"trackName":"Other"}},{"name":"pan","target":{"type":4,"trackName":"Third"}},)"
         R"({"name":"parameter","target":{"type":1,"trackName":"Other","fxIndex":0,"paramIndex":0}},)"
         R"({"name":"own","target":{"type":7}}]})";
}

class StateSaveThreadedTest : public PluginInReaper {
 protected:
  void SetUp() override {
    PluginInReaper::SetUp();
    other = reaper.addTrack("Other");
    own = reaper.addTrack("Own");
    effect = addInstance(own);
    ASSERT_TRUE(tickUntilItFindsItsTrack(effect));
  }

  Tessaron& instance() { return plugin(effect); }

  // Notes the state the instance is in now.
  void noteState() {
    const std::string text = instance().stateAsText(false);
    std::lock_guard<std::mutex> lock(statesMutex);
    states.insert(text);
  }

  // One round of the user's changes on the main thread, a state noted after each step and each tick.
  void changeEverything(int round) {
    MediaTrack* third = reaper.addTrack("Third");
    const int fx = reaper.addFx(other, "ReaSynth (Cockos)");
    noteState();
    reaper.runMainLoopCycle();
    noteState();
    reaper.renameTrack(other, "Other " + std::to_string(round));
    reaper.renameTrack(third, "Third " + std::to_string(round));
    if (fx > 0) {
      reaper.moveFx(other, fx, 0);
    }
    instance().alwaysAutoDetectMode.set(round % 2 == 0);
    noteState();
    reaper.runMainLoopCycle();
    noteState();
    if (instance().mappingCount() > 0) {
      instance().mappings().front()->name.set("edited " + std::to_string(round));
      instance().mappings().back()->mode.get()->minTargetValue.set((round % 10) / 20.0);
    }
    instance().mappingList().addMapping();
    reaper.removeTrack(third);
    if (fx >= 0) {
      reaper.removeFx(other, 0);
    }
    reaper.renameTrack(other, "Other");
    noteState();
    reaper.runMainLoopCycle();
    noteState();
    if (round % 3 == 0) {
      ASSERT_TRUE(instance().loadState(tessaron::parseStateText(stateText(round))));
      noteState();
      reaper.runMainLoopCycle();
      noteState();
    }
  }

  AEffect* effect = nullptr;
  MediaTrack* own = nullptr;
  MediaTrack* other = nullptr;
  std::mutex statesMutex;
  std::set<std::string> states;
};

TEST_F(StateSaveThreadedTest, SavesWhileTheMainThreadChangesTheStateGiveStatesTheInstanceWasIn) {
  ASSERT_TRUE(instance().loadState(tessaron::parseStateText(stateText(0))));
  reaper.runMainLoopCycle();
  noteState();
  reaper.clearCallLog();

  std::atomic<bool> stop{false};
  std::thread::id saver;
  std::vector<std::vector<unsigned char>> saved;
  std::atomic<int> saves{0};
  std::thread saverThread([&] {
    saver = std::this_thread::get_id();
    while (!stop.load()) {
      saved.push_back(host.saveState(effect));
      ++saves;
      // Saves at a pace that leaves the main thread the processor; nothing depends on the pause's length.
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  });
  // At least 40 rounds, and until the saving thread has been seen saving during many of them (a busy machine may
  // leave it unscheduled for a long while).
  tessaron_test::RaceRounds race(40, 20);
  while (race.goOn()) {
    const int savesBefore = saves.load();
    changeEverything(race.rounds());
    race.roundEnded(saves.load() != savesBefore);
  }
  stop.store(true);
  saverThread.join();

  ASSERT_TRUE(race.ranItsCourse()) << "the saving thread did not save while the state changed: " << race.summary();
  // A text with mappings as a load read them, before the ticks rebuilt them, is taken into a second instance on the
  // same track, where the tracks are as they were at each load (each round ends so): it must bring a state noted.
  AEffect* witness = addInstance(own);
  reaper.runMainLoopCycle();
  for (const std::vector<unsigned char>& chunk : saved) {
    ByteChunk bytes;
    bytes.putBytes(chunk.data(), static_cast<int>(chunk.size()));
    const std::string text = tessaron::readStateTextFromChunk(bytes, IPlugVST::stateChunkBodyPosition(bytes));
    EXPECT_NO_THROW(tessaron::parseStateText(text)) << text;
    if (states.count(text) == 0) {
      host.loadState(witness, chunk);
      EXPECT_EQ(states.count(plugin(witness).stateAsText(false)), 1u) << "a state the instance was never in: " << text;
    }
  }
  int fromSaver = 0;
  for (const sim::ApiCall& call : reaper.calls()) {
    if (call.thread == saver && ++fromSaver <= 5) {
      ADD_FAILURE() << "REAPER called from the saving thread: " << call.function;
    }
  }
  EXPECT_EQ(fromSaver, 0);
}

}  // namespace state_save_threaded_test
