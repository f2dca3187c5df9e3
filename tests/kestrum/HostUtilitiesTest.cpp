/*
 * Exercises the helpers that turn REAPER's and Windows' buffer-filling calls into strings and
 * paths. The first tests need no folder and feed the helpers small lambdas or literal texts. The
 * two fixtures give each test a temporary folder and remove it afterwards: one sets the
 * application data folders through the headless Windows layer, the other sets REAPER's own paths
 * through the simulated REAPER. Paths are compared before and after a folder is set, so a test
 * relies on starting with none.
 */
#include "kestrum/HostUtilities.h"

#include "platform/reaper/reaper.h"
#include "platform/win32/headless.h"
#include "sim/TemporaryFolder.h"
#include "tests/support/reaper/SimulatedReaper.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;
using namespace kestrum;

namespace {

TEST(FormatToString, CutsAtTheFirstNulOrKeepsTheWholeBuffer) {
  // Four bytes are copied so that the terminating NUL comes along and ends the text after three of
  // the eight characters.
  const auto writeAbc = [](char* buffer, int) { std::memcpy(buffer, "abc", 4); };
  // A callback that leaves the buffer alone must give an empty string, which holds only if the
  // buffer starts with a NUL rather than with leftover memory.
  const auto writeNothing = [](char*, int) {};
  const auto fillWithoutNul = [](char* buffer, int size) { std::memset(buffer, 'x', static_cast<size_t>(size)); };

  EXPECT_EQ(formatToString(8, writeAbc), "abc");
  EXPECT_EQ(formatToString(8, writeNothing), "");
  EXPECT_EQ(formatToString(0, writeNothing), "");
  // With no NUL in the four bytes, the length has to come from the buffer size; searching on for a
  // terminator would read past the end.
  EXPECT_EQ(formatToString(4, fillWithoutNul), "xxxx");
  int givenSize = -1;
  formatToString(33, [&givenSize](char*, int size) { givenSize = size; });
  EXPECT_EQ(givenSize, 33);
}

// REAPER's formatting is replaced for one test, to show that a text too short to carry braces is not cut into.
TEST(FormatGuidWithoutBraces, StripsTheBracesAndCopesWithATooShortText) {
  // guidToString is a replaceable function pointer shared by the whole process, so the real one is
  // kept and put back in the last line. The EXPECT checks do not leave the test when they fail, so
  // that line is still reached.
  const auto realGuidToString = guidToString;
  guidToString = [](const GUID*, char* text) { std::strcpy(text, "{5FF5FB09-9102-4CBA-A3FB-3467BA1BFE5D}"); };
  EXPECT_EQ(formatGuidWithoutBraces(GUID{}), "5FF5FB09-9102-4CBA-A3FB-3467BA1BFE5D");
  guidToString = [](const GUID*, char* text) { text[0] = '\0'; };
  EXPECT_EQ(formatGuidWithoutBraces(GUID{}), "");
  // A single brace is the edge case: it is both the first and the last character, so taking one
  // off each end would remove more than there is.
  guidToString = [](const GUID*, char* text) { std::strcpy(text, "{"); };
  EXPECT_EQ(formatGuidWithoutBraces(GUID{}), "");
  guidToString = realGuidToString;
}

TEST(ContainsIgnoringCase, ComparesInUpperCase) {
  const struct {
    const char* text;
    const char* part;
    bool expected;
  } cases[] = {{"Tessaron.dll", "TESSARON", true}, {"Tessaron.dll", "tessaron.DLL", true},
               {"Tessaron.dll", "dlls", false},    {"Tessaron.dll", "", true},
               {"", "a", false}};
  for (const auto& c : cases) {
    EXPECT_EQ(containsIgnoringCase(c.text, c.part), c.expected) << c.text << " / " << c.part;
  }
}

// Gives each test an existing, private folder and takes back the folder paths a test may have set.
class HostFiles : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = sim::makeTemporaryFolder("host-files");
    fs::create_directories(folder_);
  }
  // The folder settings outlive the fixture object, and PathsLieInTheUsersApplicationDataFolder
  // expects empty paths at its start, so they are reset whichever test ran before.
  void TearDown() override {
    Headless_SetFolderPath(CSIDL_APPDATA, nullptr);
    Headless_SetFolderPath(CSIDL_COMMON_APPDATA, nullptr);
    fs::remove_all(folder_);
  }

  fs::path folder_;
};

TEST_F(HostFiles, ReadsIniValuesOfAtMost254Characters) {
  const std::string file = (folder_ / "REAPER.ini").string();
  EXPECT_EQ(readIniValue(file, "REAPER", "vstbr64"), "") << "missing file";

  // The stream is a temporary, so it is flushed and closed at the end of this statement and the
  // reads below see the whole file.
  std::ofstream(file) << "[REAPER]\nvstbr64=1\nlong=" << std::string(300, 'a') << "\n";
  EXPECT_EQ(readIniValue(file, "REAPER", "vstbr64"), "1");
  EXPECT_EQ(readIniValue(file, "REAPER", "vstbr32"), "") << "missing key";
  EXPECT_EQ(readIniValue(file, "other", "vstbr64"), "") << "missing section";
  // The stored value has 300 characters; the first 254 come back and the other 46 are dropped
  // without an error.
  EXPECT_EQ(readIniValue(file, "REAPER", "long"), std::string(254, 'a'));
}

TEST_F(HostFiles, PathsLieInTheUsersApplicationDataFolder) {
  EXPECT_TRUE(userAppDataPath().empty());
  EXPECT_TRUE(reaperAppDataPath().empty());
  // Without an application data folder the result is an empty string, not a relative path such as
  // REAPER/reaper-vstbridge32.ini, which would point into the current directory.
  EXPECT_EQ(vstBridge32IniPath(), "");
  EXPECT_EQ(vstBridge64IniPath(), "");
  EXPECT_TRUE(commonAppDataPath().empty());

  Headless_SetFolderPath(CSIDL_APPDATA, folder_.string().c_str());
  Headless_SetFolderPath(CSIDL_COMMON_APPDATA, (folder_ / "common").string().c_str());
  EXPECT_EQ(userAppDataPath(), folder_);
  EXPECT_EQ(reaperAppDataPath(), folder_ / "REAPER");
  EXPECT_EQ(fs::path(vstBridge64IniPath()), folder_ / "REAPER" / "reaper-vstbridge64.ini");
  EXPECT_EQ(fs::path(vstBridge32IniPath()), folder_ / "REAPER" / "reaper-vstbridge32.ini");
  EXPECT_EQ(commonAppDataPath(), folder_ / "common");
  EXPECT_FALSE(fs::exists(folder_ / "REAPER")) << "paths are only computed, never created";
}

TEST_F(HostFiles, EnsuresAFileExistsWithoutTouchingItsContent) {
  // Neither a nor b exists yet, so the call has to create both parent folders before the file.
  const fs::path file = folder_ / "a" / "b" / "settings.ini";
  EXPECT_FALSE(fileExists(file.string()));
  EXPECT_TRUE(ensureFileExists(file));
  EXPECT_TRUE(fileExists(file.string()));

  std::ofstream(file.string()) << "kept";
  EXPECT_TRUE(ensureFileExists(file));
  std::ifstream in(file.string());
  std::string content;
  in >> content;
  EXPECT_EQ(content, "kept");

  // Here settings.ini, a regular file, would have to serve as a folder. That failure comes back as
  // false, not as an exception.
  EXPECT_FALSE(ensureFileExists(file / "below a file"));
}

class ReaperFolders : public SimulatedReaper {
 protected:
  void SetUp() override {
    SimulatedReaper::SetUp();
    folder_ = sim::makeTemporaryFolder("reaper-folders");
    fs::create_directories(folder_);
  }
  void TearDown() override {
    fs::remove_all(folder_);
    SimulatedReaper::TearDown();
  }

  fs::path folder_;
};

TEST_F(ReaperFolders, APortableInstallationKeepsItsIniNextToTheProgram) {
  reaper.setExePath(folder_.string());
  reaper.setResourcePath((folder_ / "resources").string());
  EXPECT_EQ(reaperExePath(), folder_);
  EXPECT_EQ(reaperResourcePath(), folder_ / "resources");
  EXPECT_FALSE(isPortableInstallation());
  // The paths are the same as in the check before; the presence of reaper.ini in the program's
  // folder alone turns the answer to true.
  std::ofstream((folder_ / "reaper.ini").string()) << "[REAPER]\n";
  EXPECT_TRUE(isPortableInstallation());
}

TEST_F(ReaperFolders, BridgeIniPathsFollowTheAppDataFolderReaperWasGiven) {
  reaper.setAppDataFolder(folder_.string());
  EXPECT_EQ(fs::path(vstBridge64IniPath()), folder_ / "REAPER" / "reaper-vstbridge64.ini");
  reaper.setAppDataFolder("");
  EXPECT_EQ(vstBridge64IniPath(), "");
}

}  // namespace
