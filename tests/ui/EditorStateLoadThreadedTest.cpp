// States loaded on the host's state thread while the editor is open: the windows are updated on the main thread
// only, in the next main-loop tick, and editors of mappings the state removed close there.
#include "tests/ui/EditorInReaper.h"

#include "tessaron/plugin/StateFile.h"
#include "tests/support/threads/WaitUntil.h"

#include <atomic>
#include <thread>

#include <picojson.h>

namespace {

class EditorStateLoadThreadedTest : public EditorInReaper {
 protected:
  static picojson::value state(const std::vector<std::string>& names, const std::string& controlDeviceId) {
    picojson::array mappings;
    for (const std::string& name : names) {
      mappings.push_back(picojson::value(picojson::object{{"name", picojson::value(name)}}));
    }
    return picojson::value(picojson::object{{"controlDeviceId", picojson::value(controlDeviceId)},
                                            {"mappings", picojson::value(mappings)}});
  }

  // Hands the state over as the host does on its state thread: a chunk through the dispatcher.
  void loadOnThisThread(const picojson::value& json) {
    host.loadState(effect, tessaron::StateFile::parse(json.serialize(), "state").chunk());
  }
};

TEST_F(EditorStateLoadThreadedTest, ALoadOnTheStateThreadReachesTheWindowsInTheNextTick) {
  reaper.setMidiInput(1, "Keys");
  addMappings(2);
  openEditor();
  ASSERT_TRUE(Headless_Click(control(row(0), IDC_ROW_EDIT)));
  ASSERT_EQ(Headless_Dialogs(IDD_MAPPING_EDITOR).size(), 1u);
  // The load ends this learning on the state thread; the editor hears of it there.
  const HWND learn = control(Headless_Dialogs(IDD_MAPPING_EDITOR)[0], IDC_EDITOR_SOURCE_LEARN);
  ASSERT_TRUE(Headless_Click(learn));
  ASSERT_EQ(Headless_Text(learn), "Stop learning");

  std::thread stateThread([this] { loadOnThisThread(state({"a", "b", "c"}, "1")); });
  stateThread.join();
  EXPECT_EQ(shownMappingNames(), (std::vector<std::string>{"1", "2"})) << "nothing touched from the state thread";
  EXPECT_EQ(Headless_Dialogs(IDD_MAPPING_EDITOR).size(), 1u);
  EXPECT_EQ(Headless_Text(learn), "Stop learning");

  tick();
  EXPECT_EQ(shownMappingNames(), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(selection(header(), IDC_HEADER_CONTROL_INPUT), 1);
  EXPECT_TRUE(Headless_Dialogs(IDD_MAPPING_EDITOR).empty()) << "the editor of a removed mapping closed";
}

TEST_F(EditorStateLoadThreadedTest, LoadsWhileTheMainLoopRunsTouchNoWindowFromTheStateThread) {
  addMappings(7);
  openEditor();
  std::atomic<bool> loading{true};
  std::atomic<int> ticks{0};
  std::atomic<bool> ticking{true};
  std::thread stateThread([this, &loading, &ticks, &ticking] {
    int ticksBefore = ticks.load();
    for (int i = 0; i < 50; ++i) {
      // Every 5 loads the state thread waits until the main loop has ticked since the last wait: a busy machine
      // could otherwise leave the main thread unscheduled until every state is handed over.
      if (i % 5 == 4 && ticking.load()) {
        ticking = tessaron_test::waitUntil([&] { return ticks.load() > ticksBefore + 1; });
        ticksBefore = ticks.load();
      }
      std::vector<std::string> names;
      for (int n = 0; n < i % 9; ++n) {
        names.push_back(std::to_string(i) + "." + std::to_string(n));
      }
      loadOnThisThread(state(names, i % 2 == 0 ? "1" : "2"));
    }
    loading = false;
  });
  while (loading) {
    tick();
    (void)Headless_Wheel(list(), -120);
    ++ticks;
  }
  stateThread.join();
  EXPECT_TRUE(ticking.load()) << "the main loop stopped ticking";
  tick();
  // The last state: 49 % 9 = 4 mappings.
  EXPECT_EQ(shownMappingNames(), (std::vector<std::string>{"49.0", "49.1", "49.2", "49.3"}));
  EXPECT_EQ(Headless_ScrollBar(list()).position, 0);
}

}  // namespace
