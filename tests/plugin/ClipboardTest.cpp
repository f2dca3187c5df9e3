// HEADLESS_ONLY: another program holding the clipboard, failing global memory and the count of live blocks are
// the headless Win32's controls.
// The state on the clipboard: export as pretty JSON, import as a merge, and every clipboard or JSON failure reported
// on the console with nothing changed and nothing leaked.
#include <gtest/gtest.h>

#include <picojson.h>

#include <string>
#include <vector>

#include "platform/win32/headless.h"
#include "tessaron/plugin/ClipboardText.h"
#include "tessaron/plugin/PluginState.h"
#include "tests/plugin/PluginInReaper.h"

namespace {

using tessaron::StateAccess;
using tessaron::Tessaron;

// Runs export and import of the plug-in state against the headless clipboard, with a live instance
// at the other end. An export turns the instance's settings into text for the clipboard; an import
// parses the clipboard's text and loads it back through a callback. The helpers share one window
// that opens the clipboard and one console list that collects the reports. After a call the tests
// compare the result, the reports and the state or text left behind, and check that the clipboard
// is closed.
class ClipboardTest : public PluginInReaper {
 protected:
  // The block count is read last, after the clipboard was emptied and the instance created, so a
  // later difference comes from the test's own clipboard work.
  void SetUp() override {
    PluginInReaper::SetUp();
    Headless_ResetClipboard();
    effect = addInstance(reaper.addTrack());
    reaper.runMainLoopCycle();
    window = CreateWindowExA(0, "editor", "Tessaron", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    blocksBefore = Headless_GlobalMemoryBlockCount();
  }
  void TearDown() override {
    Headless_ResetClipboard();
    DestroyWindow(window);
    PluginInReaper::TearDown();
  }

  Tessaron& instance() { return plugin(effect); }
  StateAccess access() {
    return StateAccess{instance().letMatchedEventsThrough, instance().letUnmatchedEventsThrough,
                       instance().alwaysAutoDetectMode, instance().sendFeedbackOnlyIfArmed, instance().controlDevice,
                       instance().feedbackDevice, instance().mappingList(), instance(), {}, {}};
  }
  // The returned function appends to this fixture's list, so it must not outlive the fixture.
  // Comparing the whole list afterwards also catches a second, unexpected report.
  tessaron::ConsoleReport report() {
    return [this](const std::string& line) { console.push_back(line); };
  }

  bool exportState(HWND owner) {
    return tessaron::exportToClipboard(owner, tessaron::stateAsText(access(), true), report());
  }
  bool importState() {
    return tessaron::importFromClipboard(
        window,
        [this](const picojson::value& state) {
          StateAccess target = access();
          // The clipboard stays open while the state loads.
          EXPECT_EQ(CloseClipboard(), TRUE);
          // CloseClipboard succeeds only while the caller has the clipboard open, which makes it
          // the probe above. The clipboard is reopened at once because the importer still has to
          // close it.
          EXPECT_EQ(OpenClipboard(window), TRUE);
          return tessaron::loadState(state, target, report());
        },
        report());
  }

  static std::string clipboardText() {
    std::string text;
    EXPECT_TRUE(Headless_GetClipboardText(text));
    return text;
  }

  AEffect* effect = nullptr;
  HWND window = nullptr;
  std::size_t blocksBefore = 0;
  std::vector<std::string> console;
};

TEST_F(ClipboardTest, ExportPutsThePrettyStateOnTheClipboard) {
  Headless_SetClipboardText("old");
  ASSERT_TRUE(exportState(window));
  EXPECT_EQ(clipboardText(),
            "{\n"
            "  \"alwaysAutoDetectMode\": true,\n"
            "  \"letMatchedEventsThrough\": false,\n"
            "  \"letUnmatchedEventsThrough\": true,\n"
            "  \"mappings\": [],\n"
            "  \"sendFeedbackOnlyIfArmed\": true\n"
            "}\n");
  EXPECT_TRUE(console.empty());
  EXPECT_FALSE(CloseClipboard()) << "closed again";
  EXPECT_EQ(Headless_GlobalMemoryBlockCount(), blocksBefore + 1) << "the old text's block went, the new one came";
}

TEST_F(ClipboardTest, AFailedExportIsReportedAndLeavesTheClipboardAndMemoryAsTheyWere) {
  const struct {
    const char* what;
    bool heldElsewhere;
    bool allocFails;
    bool withWindow;
    const char* report;
    const char* clipboard;
  } cases[] = {
      {"another program has it open", true, false, true,
       "Tessaron could not open the clipboard. Another program may be using it.\n", "old"},
      {"no memory", false, true, true, "Tessaron could not put its state on the clipboard.\n", "old"},
      // Emptied without an owner window, the clipboard refuses data.
      {"no owner window", false, false, false, "Tessaron could not put its state on the clipboard.\n", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Headless_ResetClipboard();
    Headless_SetClipboardText("old");
    const std::size_t blocks = Headless_GlobalMemoryBlockCount();
    // Both switches are set in each case, so a false also clears what the case before turned on.
    // They come after the old text and the block count, so that the export is what meets the
    // failure.
    Headless_SetClipboardHeldElsewhere(c.heldElsewhere);
    Headless_SetGlobalAllocFails(c.allocFails);
    console.clear();
    EXPECT_FALSE(exportState(c.withWindow ? window : nullptr));
    EXPECT_EQ(console, std::vector<std::string>{c.report});
    std::string text;
    EXPECT_EQ(Headless_GetClipboardText(text), c.clipboard != nullptr);
    if (c.clipboard != nullptr) {
      EXPECT_EQ(text, c.clipboard);
      EXPECT_EQ(Headless_GlobalMemoryBlockCount(), blocks);
    } else {
      // Windows takes over a memory block only when SetClipboardData succeeds. When it refuses,
      // the block still belongs to the exporter, which has to free it; otherwise the count would
      // stay at blocks instead of falling by one.
      EXPECT_EQ(Headless_GlobalMemoryBlockCount(), blocks - 1) << "only the emptied text's block went";
    }
    EXPECT_FALSE(CloseClipboard());
  }
}

TEST_F(ClipboardTest, ImportMergesTheKeysItHas) {
  // These values differ from a fresh instance, so keeping them can be told from resetting them.
  // The mapping added here must vanish: the import's two replace the list, giving a count of 2 and
  // not 3.
  instance().letMatchedEventsThrough.set(true);
  instance().controlDevice.set(kestrum::MidiInputDevice(4));
  instance().mappingList().addMapping();
  Headless_SetClipboardText(R"({"alwaysAutoDetectMode":false,"mappings":[{"name":"a"},{"name":"b"}]})");
  ASSERT_TRUE(importState());
  EXPECT_TRUE(console.empty());
  EXPECT_FALSE(instance().alwaysAutoDetectMode.get());
  EXPECT_TRUE(instance().letMatchedEventsThrough.get()) << "absent: kept";
  EXPECT_FALSE(instance().sendFeedbackOnlyIfArmed.get()) << "absent: false";
  EXPECT_EQ(instance().controlDevice.get()->id(), 4) << "absent: kept";
  ASSERT_EQ(instance().mappingCount(), 2);
  EXPECT_EQ(instance().mappings()[1]->name.get(), "b");
  EXPECT_FALSE(CloseClipboard()) << "closed after the load";

  ASSERT_TRUE(exportState(window));
  const std::string exported = clipboardText();
  // The list and the switch are moved away from the exported values first. Otherwise an import
  // that did nothing would still match the exported text.
  instance().mappingList().replaceMappings({});
  instance().alwaysAutoDetectMode.set(true);
  ASSERT_TRUE(importState());
  EXPECT_EQ(tessaron::stateAsText(access(), true), exported) << "an export imports back to the same state";
}

TEST_F(ClipboardTest, ABadImportIsReportedAndChangesNothing) {
  instance().mappingList().addMapping();
  const std::string before = tessaron::stateAsText(access(), false);
  // A console message quotes at most 100 characters of what the user pasted.
  const std::string longLine = "{" + std::string(5000, 'x');
  const std::string shortQuote = "Data in the clipboard is not valid JSON:\nsyntax error at line 1 near: " +
                                 std::string(100, 'x') + "...";
  // Not even parsed.
  const std::string tooLarge = "{\"a\":\"" + std::string(16 * 1024 * 1024, 'a') + "\"}";
  const struct {
    const char* clipboard;  // null: no text on the clipboard
    bool heldElsewhere;
    const char* report;
  } cases[] = {
      {"{\"mappings\": [\n  {\"name\": x}\n]}", false,
       "Data in the clipboard is not valid JSON:\nsyntax error at line 2 near: x}"},
      {"", false, "Data in the clipboard is not valid JSON:\nsyntax error at line 1 near: "},
      {nullptr, false, "Data in the clipboard is not valid JSON:\nsyntax error at line 1 near: "},
      {"{}", true, "Tessaron could not open the clipboard. Another program may be using it.\n"},
      {R"({"controlDeviceId":"2","mappings":[{},{},"third"]})", false,
       "Data in the clipboard is not valid:\nDynamic exception type: std::runtime_error\n"
       "std::exception::what: wrong type\n"},
      // The JSON library throws for numbers beyond a double's range; that is invalid JSON like any other.
      {R"({"x":1e999})", false, "Data in the clipboard is not valid JSON:\nnumber out of range"},
      {"-2e308", false, "Data in the clipboard is not valid JSON:\nnumber out of range"},
      {longLine.c_str(), false, shortQuote.c_str()},
      {tooLarge.c_str(), false, "Data in the clipboard is too large to import (over 16 MB).\n"},
  };
  for (const auto& c : cases) {
    // A std::string must not be built from null, hence the check first. Cutting at 40 characters
    // keeps the 16 MB text out of the failure trace.
    SCOPED_TRACE(c.clipboard == nullptr ? "(no text)" : std::string(c.clipboard).substr(0, 40));
    Headless_ResetClipboard();
    Headless_SetClipboardText(c.clipboard);
    Headless_SetClipboardHeldElsewhere(c.heldElsewhere);
    console.clear();
    EXPECT_FALSE(importState());
    EXPECT_EQ(console, std::vector<std::string>{c.report});
    EXPECT_EQ(tessaron::stateAsText(access(), false), before);
    // The wrong-type case names a control device and puts two usable mappings before the bad third
    // one. An import that applied values while reading would leave the device set or the mappings
    // changed.
    EXPECT_FALSE(instance().controlDevice.get()) << "still the FX input";
    EXPECT_FALSE(CloseClipboard());
  }
}

}  // namespace
