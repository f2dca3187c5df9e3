/*
 * Checks reading and writing of INI files through the private profile functions. Each test works
 * on test.ini in a temporary folder that the fixture creates and removes. Some tests go through
 * the API in both directions, while others prepare or inspect the raw bytes with writeFileText and
 * fileText, since line endings, order and spelling cannot be seen through the API.
 */
#include "platform/win32/win32.h"
#include "sim/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

class ProfileFile : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = sim::makeTemporaryFolder("profile");
    fs::create_directories(folder_);
    file_ = (folder_ / "test.ini").string();
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string read(const char* section, const char* key, const char* fallback = "", DWORD size = 256) {
    // Filled with 'x' so that the value ends correctly only if the function writes its own
    // terminator; the returned count must match the length without it.
    std::string buffer(size, 'x');
    const DWORD copied = GetPrivateProfileStringA(section, key, fallback, &buffer[0], size, file_.c_str());
    const std::string value = buffer.c_str();
    EXPECT_EQ(copied, value.size());
    return value;
  }

  // A null value removes the key, and a null key removes the whole section.
  void write(const char* section, const char* key, const char* value) {
    ASSERT_TRUE(WritePrivateProfileStringA(section, key, value, file_.c_str()));
  }

  // Binary mode keeps line endings exactly as given. The temporary stream closes at the end of the
  // statement, so the text is in the file before the next call reads it.
  void writeFileText(const std::string& text) { std::ofstream(file_, std::ios::binary) << text; }

  std::string fileText() {
    std::ifstream in(file_, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  fs::path folder_;
  std::string file_;
};

TEST_F(ProfileFile, MissingFileSectionOrKeyGivesTheDefault) {
  EXPECT_EQ(read("REAPER", "vstbr64"), "");
  EXPECT_EQ(read("REAPER", "vstbr64", "fallback"), "fallback");
  EXPECT_FALSE(fs::exists(file_)) << "reading must not create the file";

  writeFileText("[REAPER]\r\nvstbr32=1\r\n");
  EXPECT_EQ(read("other", "vstbr32", "d"), "d");
  EXPECT_EQ(read("REAPER", "vstbr64", "d"), "d");
}

TEST_F(ProfileFile, ReadsValuesOfExistingFilesAsWindowsDoes) {
  // Mixes LF and CRLF endings on purpose, and both must be read. Quotes around a value are removed
  // but protect the blanks inside them.
  writeFileText(
      "; comment\n"
      "[first]\n"
      "key=in first\n"
      "[REAPER]\r\n"
      "  VSTBR64 =  2  \r\n"
      "quoted=\"  with blanks \"\r\n"
      "empty=\r\n"
      "name=value=with=equals\r\n");
  EXPECT_EQ(read("reaper", "vstbr64"), "2") << "names compare without case, values lose their blanks";
  EXPECT_EQ(read("REAPER", "quoted"), "  with blanks ");
  EXPECT_EQ(read("REAPER", "empty", "d"), "") << "an empty value is a value, not a missing key";
  EXPECT_EQ(read("REAPER", "name"), "value=with=equals");
  EXPECT_EQ(read("REAPER", "key", "d"), "d") << "a key of another section is not found";
  EXPECT_EQ(read("first", "key"), "in first");
}

TEST_F(ProfileFile, CutsLongValuesToTheBuffer) {
  write("s", "k", std::string(300, 'a').c_str());
  // The size counts the terminator: 256 leaves room for 255 characters, and a size of 1 leaves
  // room for none.
  EXPECT_EQ(read("s", "k", "", 256), std::string(255, 'a'));
  EXPECT_EQ(read("s", "k", "", 1), "");
  char untouched = 'x';
  // With size 0 there is no room even for a terminator, so the byte must stay as it was.
  EXPECT_EQ(GetPrivateProfileStringA("s", "k", "", &untouched, 0, file_.c_str()), 0u);
  EXPECT_EQ(untouched, 'x');
}

TEST_F(ProfileFile, WritesCreateUpdateAndRemoveEntries) {
  write("vst_dll_options", "Tessaron.dll", "0 1");
  write("vst_dll_options", "Other.dll", "1");
  // Matches the first entry despite the different case, so it replaces that value. The file keeps
  // the entry's first spelling and its place before Other.dll.
  write("vst_dll_options", "tessaron.DLL", "0 -1");
  write("second", "k", "v");
  EXPECT_EQ(read("vst_dll_options", "Tessaron.dll"), "0 -1");
  EXPECT_EQ(fileText(), "[vst_dll_options]\r\nTessaron.dll=0 -1\r\nOther.dll=1\r\n[second]\r\nk=v\r\n");

  write("vst_dll_options", "Other.dll", nullptr);
  EXPECT_EQ(read("vst_dll_options", "Other.dll", "gone"), "gone");
  write("vst_dll_options", nullptr, nullptr);
  EXPECT_EQ(fileText(), "[second]\r\nk=v\r\n");
}

TEST_F(ProfileFile, KeepsTheRestOfAnExistingFile) {
  writeFileText("; settings\n[a]\nx=1\n\n[b]\ny=2\n");
  write("a", "z", "3");
  // Writing turns each LF into CRLF, and the new key goes after the section's last entry, ahead of
  // the blank line, which stays in front of [b].
  EXPECT_EQ(fileText(), "; settings\r\n[a]\r\nx=1\r\nz=3\r\n\r\n[b]\r\ny=2\r\n");
}

TEST_F(ProfileFile, WritingIntoAMissingFolderFails) {
  const std::string inMissingFolder = (folder_ / "missing" / "test.ini").string();
  // Only the file itself is created when absent, never its folder.
  EXPECT_FALSE(WritePrivateProfileStringA("s", "k", "v", inMissingFolder.c_str()));
  EXPECT_FALSE(fs::exists(folder_ / "missing"));
}

}  // namespace
