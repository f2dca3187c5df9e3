/*
 * Starts the plug-in in a simulated host and checks what that start leaves behind: a status, two
 * bridge ini files, the calls made to REAPER, the registration and at most one message box. The
 * table-driven test sets up product string, function set and ini files first, then creates the
 * plug and compares everything with the expected half of its row. Two smaller fixtures check what
 * the effect reports to a host, and which window owns the message when the host shows none of its
 * own.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "platform/win32/headless.h"
#include "sim/Host.h"
#include "tests/zorvantic/ReaperTestPlugs.h"

namespace {

using zorvantic::ReaperVstPlug;
using zorvantic::StartupStatus;

// The expected texts are compared whole with the message box, so a changed space or line break
// fails the cases that point to them.
const std::string apiMissingText =
    "Please note the following requirements:\n\n"
    "1. Tessaron runs in REAPER versions >= 5.40 only.\n\n"
    "2. Tessaron 32-bit doesn't run in REAPER 64-bit. Make sure you let REAPER 64-bit see Tessaron 64-bit.\n\n"
    "3. Tessaron runs in native mode only. It's not compatible with the modes \"In separate plug-in process\" and "
    "\"In dedicated process per-plugin\".";
const std::string exceptionAddedText =
    "Looks like you prefer to run VST plugins in a separate process. However, Tessaron doesn't work as a separate "
    "process.\n\nTessaron just added an exception so it will run as native process in future. Please restart REAPER.";
const std::string exceptionPresentText =
    "Looks like you prefer to run VST plugins in a separate process. However, Tessaron doesn't work as a separate "
    "process.\n\nAn exception for Tessaron has already been added but it still doesn't run. Something seems to be "
    "wrong here.";
const std::string notReaperText =
    "Tessaron is not supported in this host. It works in REAPER only. This message will disappear next time you're "
    "starting this host.";

// The test compares this by pointer before writing an ini value, so a row must use the constant
// itself and not repeat its characters. The same value is what reading back a bridge entry must
// give when nothing was written.
const char* const absent = "<none>";

struct HostCase {
  const char* description;
  const char* product;
  bool apiComplete;
  bool hasAppDataFolder;
  const char* vstbr32;  // in REAPER.ini; absent: no REAPER.ini at all
  const char* vstbr64;
  const char* bridge64Before;  // "Tessaron.dll" in reaper-vstbridge64.ini; absent: no such file
  const char* bridge32Before;
  StartupStatus expectedStatus;
  const char* bridge64After;
  const char* bridge32After;
  const char* expectedCaption;  // null: no message box
  // Read only after expectedCaption proved non-null, so a row may leave it null only together with
  // the caption.
  const std::string* expectedText;
};

class HostCheckTest : public ReaperTestPlugs, public testing::WithParamInterface<HostCase> {};

TEST_P(HostCheckTest, StatusBridgeFilesAndStartupMessage) {
  const HostCase& c = GetParam();
  reaper.setHostProductString(c.product);
  if (!c.apiComplete) {
    // Any call of a function that did not load would crash here.
    reaper.withholdFunction("EnumProjects");
    reaper.withholdFunction("ShowConsoleMsg");
  }
  if (c.vstbr32 != absent) writeIni("REAPER.ini", "REAPER", "vstbr32", c.vstbr32);
  if (c.vstbr64 != absent) writeIni("REAPER.ini", "REAPER", "vstbr64", c.vstbr64);
  if (c.bridge64Before != absent) writeIni("reaper-vstbridge64.ini", "vst_dll_options", "Tessaron.dll", c.bridge64Before);
  if (c.bridge32Before != absent) writeIni("reaper-vstbridge32.ini", "vst_dll_options", "Tessaron.dll", c.bridge32Before);
  // The row without the folder has both settings at 1. A setting of 1 leads to a bridge exception
  // in other rows, so its ApiMissing result shows that the folder decides.
  if (!c.hasAppDataFolder) reaper.setAppDataFolder("");
  // The message box belongs to REAPER's main window, also while a window it owns is the active one.
  const HWND mainWindow = sim::Host::instance().mainWindow();
  // The main window is passed as the parent of an overlapped window, which makes it the owner.
  // Activating this window next gives the start a wrong candidate: a message box that simply took
  // the active window would fail the owner check at the end.
  const HWND floatingWindow = CreateWindowExA(0, "FxFloatingWindow", "FX", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 0,
                                              0, 400, 300, mainWindow, nullptr, nullptr, nullptr);
  SetActiveWindow(floatingWindow);
  // Clears what the setup called, so the EnumProjects count below covers the creation of the plug
  // alone.
  reaper.clearCallLog();

  ReaperTestPlug* plug = create();
  // Destroyed before the checks, because the test can leave early below and the window must not
  // outlive it.
  DestroyWindow(floatingWindow);

  EXPECT_EQ(ReaperVstPlug::startupStatus(), c.expectedStatus);
  EXPECT_EQ(ReaperVstPlug::isRunningInReaper(), c.expectedStatus == StartupStatus::Ok);
  EXPECT_EQ(readIni("reaper-vstbridge64.ini", "vst_dll_options", "Tessaron.dll"), c.bridge64After);
  EXPECT_EQ(readIni("reaper-vstbridge32.ini", "vst_dll_options", "Tessaron.dll"), c.bridge32After);
  // Only Ok does REAPER work: it remembers the project and registers.
  const bool ok = c.expectedStatus == StartupStatus::Ok;
  EXPECT_EQ(reaper.callCount("EnumProjects"), ok ? 1 : 0);
  EXPECT_EQ(plug->reaperProject(), ok ? reaper.currentProject() : nullptr);
  EXPECT_EQ(plug->instanceId(), ok ? 0 : -1);
  EXPECT_EQ(registry.instances().size(), ok ? 1u : 0u);
  EXPECT_EQ(host.automations(&plug->effect()).size(), ok ? 1u : 0u);

  const std::vector<HeadlessMessageBox> boxes = reaper.messageBoxes();
  if (!c.expectedCaption) {
    EXPECT_TRUE(boxes.empty());
    return;
  }
  // Stops the test here on a wrong count, since the lines below index the first box.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, c.expectedCaption);
  EXPECT_EQ(boxes[0].text, *c.expectedText);
  EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_OK));
  EXPECT_EQ(boxes[0].owner, mainWindow);
}

// Short names that keep the rows of the table readable. Here ok is a status, while inside the test
// body above it is a local bool.
const StartupStatus ok = StartupStatus::Ok;
const StartupStatus apiMissing = StartupStatus::ApiMissing;
const StartupStatus added = StartupStatus::BridgeExceptionAdded;
const StartupStatus present = StartupStatus::BridgeExceptionPresent;
const StartupStatus notReaper = StartupStatus::NotReaper;
const char* const failed = "Failed to run Tessaron";

// A row with every function present ends in Ok although vstbr32 is 1, and no bridge file appears.
// With functions withheld and bridging on, the status depends on what both files held before: "0
// -1" in only one of them still gives BridgeExceptionAdded and leaves "0 -1" in both, and only "0
// -1" in both beforehand gives BridgeExceptionPresent.
INSTANTIATE_TEST_SUITE_P(
    Statuses, HostCheckTest,
    testing::Values(
        HostCase{"product string not REAPER", "Some Other Host", true, true, "1", absent, absent, absent, notReaper,
                 absent, absent, "Tessaron", &notReaperText},
        HostCase{"REAPER with every function", "REAPER64", true, true, "1", absent, absent, absent, ok, absent, absent,
                 nullptr, nullptr},
        HostCase{"bridging off: 0 and 10", "REAPER", false, true, "0", "10", absent, absent, apiMissing, absent, absent,
                 failed, &apiMissingText},
        HostCase{"3 counts as off", "REAPER", false, true, "3", "13", absent, absent, apiMissing, absent, absent, failed,
                 &apiMissingText},
        HostCase{"no REAPER.ini", "REAPER", false, true, absent, absent, absent, absent, apiMissing, absent, absent,
                 failed, &apiMissingText},
        HostCase{"no application-data folder", "REAPER", false, false, "1", "1", absent, absent, apiMissing, absent,
                 absent, failed, &apiMissingText},
        HostCase{"bridging on: both files written", "REAPER", false, true, "1", absent, absent, absent, added, "0 -1",
                 "0 -1", failed, &exceptionAddedText},
        HostCase{"32-bit off, 64-bit on", "REAPER", false, true, "0", "2", absent, absent, added, "0 -1", "0 -1",
                 failed, &exceptionAddedText},
        HostCase{"other options overwritten", "REAPER", false, true, "1", absent, "0 1", "0 -1", added, "0 -1", "0 -1",
                 failed, &exceptionAddedText},
        HostCase{"only the 64-bit file holds it", "REAPER", false, true, "1", absent, "0 -1", absent, added, "0 -1",
                 "0 -1", failed, &exceptionAddedText},
        HostCase{"both files hold it", "REAPER", false, true, "2", absent, "0 -1", "0 -1", present, "0 -1", "0 -1",
                 failed, &exceptionPresentText}),
    [](const testing::TestParamInfo<HostCase>& info) {
      // GoogleTest accepts only letters, digits and underscores in a parameter name and requires
      // each to be unique. "bridging off: 0 and 10" becomes "bridging_off__0_and_10", so two
      // descriptions must not differ in punctuation alone.
      std::string name;
      for (const char* c = info.param.description; *c; ++c) {
        // The cast matters because isalnum is undefined for negative values, which a plain char
        // can hold.
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
      }
      return name;
    });

class EffectSetupTest : public ReaperTestPlugs {};

TEST_F(EffectSetupTest, TheHostSeesTheProduct) {
  AEffect& effect = create()->effect();
  const auto text = [&effect](std::int32_t opcode) {
    // Zeroed, so an opcode that writes nothing reads as an empty text instead of leftover stack
    // bytes.
    char buffer[kVstTextBufferSize] = {};
    effect.dispatcher(&effect, opcode, 0, 0, buffer, 0.0f);
    return std::string(buffer);
  };
  EXPECT_EQ(text(effGetEffectName), "Tessaron");
  EXPECT_EQ(text(effGetVendorString), "Zorvantic");
  EXPECT_EQ(text(effGetProductString), "");
  EXPECT_EQ(effect.dispatcher(&effect, effGetVendorVersion, 0, 0, nullptr, 0.0f), 0x10701);
  EXPECT_EQ(effect.uniqueID, 0x7A767473);  // "zvts"
  EXPECT_EQ(effect.numParams, 1);
  EXPECT_EQ(effect.numPrograms, 1);
  EXPECT_EQ(effect.numInputs, 0);
  EXPECT_EQ(effect.numOutputs, 0);
  EXPECT_EQ(effect.initialDelay, 0);
  // Tests the one bit, so other flags may be set beside it.
  EXPECT_TRUE(effect.flags & effFlagsProgramChunks);
  EXPECT_EQ(effect.dispatcher(&effect, effGetPlugCategory, 0, 0, nullptr, 0.0f), kPlugCategSynth);
  // The cast is needed because the dispatcher takes its pointer argument as non-const.
  EXPECT_EQ(effect.dispatcher(&effect, effCanDo, 0, 0, const_cast<char*>(kCanDoReceiveVstMidiEvent), 0.0f), 1);
  EXPECT_EQ(effect.dispatcher(&effect, effCanDo, 0, 0, const_cast<char*>(kCanDoSendVstMidiEvent), 0.0f), 1);
}

class StartupMessageTest : public ReaperTestPlugs {};

TEST_F(StartupMessageTest, HasNoOwnerWhenTheHostHasNoWindowOfItsOwn) {
  // The table above expects this product string to end in NotReaper with one message box, which
  // gives this test a box whose owner it can check.
  reaper.setHostProductString("Some Other Host");
  // No window of this process is active (the real Win32 activates the simulated REAPER's window as it appears).
  ShowWindow(sim::Host::instance().mainWindow(), SW_HIDE);
  create();
  ASSERT_EQ(reaper.messageBoxes().size(), 1u);
  EXPECT_EQ(reaper.messageBoxes()[0].owner, nullptr);
}

}  // namespace
