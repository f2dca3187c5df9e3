/*
 * Checks how the headless SHGetFolderPathA answers from the paths given to Headless_SetFolderPath:
 * a path that was set is copied out with S_OK, a missing or too long one gives E_FAIL, and an
 * unknown folder id gives E_INVALIDARG. The paths are held outside the tests, so each test takes
 * back what it set.
 */
#include "platform/win32/headless.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ShellFolder, AnswersWhatWasSetAndFailsOtherwise) {
  char path[MAX_PATH] = "stale";
  EXPECT_EQ(SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path), E_FAIL);
  EXPECT_STREQ(path, "") << "a failed call leaves no stale text behind";

  Headless_SetFolderPath(CSIDL_APPDATA, "/tmp/user/AppData/Roaming");
  Headless_SetFolderPath(CSIDL_COMMON_APPDATA, "/tmp/ProgramData");
  EXPECT_EQ(SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path), S_OK);
  EXPECT_STREQ(path, "/tmp/user/AppData/Roaming");
  EXPECT_EQ(SHGetFolderPathA(nullptr, CSIDL_COMMON_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path), S_OK);
  EXPECT_STREQ(path, "/tmp/ProgramData");

  // A null path unsets the folder, and the call fails again as it did at the start.
  Headless_SetFolderPath(CSIDL_APPDATA, nullptr);
  EXPECT_TRUE(FAILED(SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path)));
  Headless_SetFolderPath(CSIDL_COMMON_APPDATA, nullptr);
}

TEST(ShellFolder, RefusesUnknownFoldersAndPathsTooLongForTheBuffer) {
  char path[MAX_PATH];
  EXPECT_EQ(SHGetFolderPathA(nullptr, 0x0005, nullptr, SHGFP_TYPE_CURRENT, path), E_INVALIDARG);

  // The terminator needs a place too: MAX_PATH characters are one too many, MAX_PATH - 1 fill the
  // buffer exactly.
  Headless_SetFolderPath(CSIDL_APPDATA, std::string(MAX_PATH, 'a').c_str());
  EXPECT_EQ(SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path), E_FAIL);
  Headless_SetFolderPath(CSIDL_APPDATA, std::string(MAX_PATH - 1, 'a').c_str());
  EXPECT_EQ(SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path), S_OK);
  EXPECT_EQ(std::string(path).size(), MAX_PATH - 1u);
  Headless_SetFolderPath(CSIDL_APPDATA, nullptr);
}

}  // namespace
