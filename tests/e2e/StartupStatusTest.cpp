// The five start-up statuses of an instance, as a user meets them: the message box (or none), and no REAPER work
// at all unless the status is Ok.
#include <gtest/gtest.h>

#include <string>

#include "platform/win32/headless.h"
#include "platform/win32/win32.h"
#include "sim/Host.h"
#include "tests/e2e/ModuleInReaper.h"

namespace {

const std::string apiMissing =
    "Please note the following requirements:\n\n"
    "1. Tessaron runs in REAPER versions >= 5.40 only.\n\n"
    "2. Tessaron 32-bit doesn't run in REAPER 64-bit. Make sure you let REAPER 64-bit see Tessaron 64-bit.\n\n"
    "3. Tessaron runs in native mode only. It's not compatible with the modes \"In separate plug-in process\" and "
    "\"In dedicated process per-plugin\".";
// Must stay above the two texts built from it, since the namespace-scope objects of a source file
// are initialized in the order of their definition.
const std::string bridged =
    "Looks like you prefer to run VST plugins in a separate process. However, Tessaron doesn't work as a separate "
    "process.\n\n";
const std::string exceptionAdded =
    bridged + "Tessaron just added an exception so it will run as native process in future. Please restart REAPER.";
const std::string exceptionPresent =
    bridged + "An exception for Tessaron has already been added but it still doesn't run. Something seems to be "
              "wrong here.";
const std::string notReaper =
    "Tessaron is not supported in this host. It works in REAPER only. This message will disappear next time you're "
    "starting this host.";

// One row of the table: the host's state before the instance is added, and what the user and the
// bridge files show afterwards. An empty caption marks the Ok row, the only one whose text may be
// null.
struct StatusCase {
  const char* name;
  const char* product;
  bool bridged;  // REAPER runs plug-ins in a separate process: none of its functions reach the plug-in
  const char* bridgeFilesBefore;  // "Tessaron.dll" in both bridge files; "" for none
  const char* caption;            // "" for no message box
  const std::string* text;
  const char* bridgeFilesAfter;
};

class StartupStatusTest : public ModuleInReaper, public testing::WithParamInterface<StatusCase> {};

TEST_P(StartupStatusTest, MessageBoxAndNoReaperWorkOutsideOk) {
  const StatusCase& c = GetParam();
  reaper.setHostProductString(c.product);
  const std::string reaperIni = iniPath("REAPER.ini");
  WritePrivateProfileStringA("REAPER", "vstbr64", c.bridged ? "1" : "0", reaperIni.c_str());
  if (c.bridged) reaper.withholdAllFunctions(true);
  for (const char* file : {"reaper-vstbridge64.ini", "reaper-vstbridge32.ini"}) {
    // Without a value the key is left out altogether, so the plug-in finds no earlier exception.
    if (*c.bridgeFilesBefore) {
      WritePrivateProfileStringA("vst_dll_options", "Tessaron.dll", c.bridgeFilesBefore, iniPath(file).c_str());
    }
  }
  // Chosen by the row's name, so renaming the row would leave every function available. A single
  // missing function is enough for this status.
  if (std::string(c.name) == "ApiMissing") reaper.withholdFunction("TrackFX_GetRecCount");
  // The box is expected to be owned by the main window, so that window is made the active one
  // first.
  SetActiveWindow(sim::Host::instance().mainWindow());
  reaper.clearCallLog();
  MediaTrack* track = reaper.addTrack();
  // Adding the track is the test's own doing. Clearing the log after it leaves only the calls made
  // from the adding of the instance onwards, which must be none outside Ok.
  reaper.clearCallLog();

  const int fx = host->addInstance(track);
  reaper.runMainLoopCycles(4);

  const bool ok = *c.caption == '\0';
  const std::vector<HeadlessMessageBox> boxes = reaper.messageBoxes();
  if (ok) {
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(instanceIdAnswer(track, fx), "0");
  } else {
    // An assertion rather than an expectation: the lines below read the first box, which must
    // exist.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, c.caption);
    EXPECT_EQ(boxes[0].text, *c.text);
    EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_OK));
    EXPECT_EQ(boxes[0].owner, sim::Host::instance().mainWindow());
    // Not one REAPER function called, no surface or hook registered, no ID (an unregistered instance answers -1).
    EXPECT_TRUE(reaper.calls().empty()) << reaper.calls().front().function;
    EXPECT_EQ(reaper.surfaceCount(), 0);
    EXPECT_EQ(reaper.audioHookCount(), 0);
    // The answer is "-1" and not "<false>", so the instance stays open and still answers REAPER
    // even though it does no work.
    EXPECT_EQ(instanceIdAnswer(track, fx), "-1");
  }
  for (const char* file : {"reaper-vstbridge64.ini", "reaper-vstbridge32.ini"}) {
    char value[64] = {};
    // A missing key reads as the empty default, so a row with an empty value afterwards also
    // proves that no exception was written.
    GetPrivateProfileStringA("vst_dll_options", "Tessaron.dll", "", value, sizeof value, iniPath(file).c_str());
    EXPECT_STREQ(value, c.bridgeFilesAfter) << file;
  }
}

// The two bridge rows differ only in the entry found beforehand: with none, the plug-in writes "0
// -1" to both files; with "0 -1" already there, it leaves the value as it is and shows the other
// text. The row's name becomes part of the test's name, so it must be unique and made of letters
// and digits.
INSTANTIATE_TEST_SUITE_P(
    Statuses, StartupStatusTest,
    testing::Values(StatusCase{"Ok", "REAPER", false, "", "", nullptr, ""},
                    StatusCase{"ApiMissing", "REAPER", false, "", "Failed to run Tessaron", &apiMissing, ""},
                    StatusCase{"BridgeExceptionAdded", "REAPER", true, "", "Failed to run Tessaron", &exceptionAdded,
                               "0 -1"},
                    StatusCase{"BridgeExceptionPresent", "REAPER", true, "0 -1", "Failed to run Tessaron",
                               &exceptionPresent, "0 -1"},
                    StatusCase{"NotReaper", "Another host", false, "", "Tessaron", &notReaper, ""}),
    [](const testing::TestParamInfo<StatusCase>& info) { return std::string(info.param.name); });

}  // namespace
