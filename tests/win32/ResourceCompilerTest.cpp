/*
 * Checks the resource script reader from text to dialog tables. The fixture writes a script to
 * disk, the Preprocessor turns it into lines with includes, conditions and definitions resolved,
 * and readDialogs builds DialogResource values from them. The first two tests compare those values
 * and, once, the table source made from them; the last feeds in scripts that must be refused and
 * examines the ScriptError text through failureOf.
 */
#include "platform/win32/rcgen/ResourceScript.h"
#include "platform/win32/rcgen/TableWriter.h"
#include "platform/win32/win32.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Scripts are written to a folder of their own, with an id header beside them.
class ResourceCompilerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running at the same time out of each other's folder.
    folder = fs::temp_directory_path() / ("rcgen-test-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    write("ids.h", "#pragma once\n#define IDD_MAIN 104\n#define IDC_BASE 40000\n#define IDC_FIRST (IDC_BASE + 4)\n");
  }
  void TearDown() override { fs::remove_all(folder); }

  // The stream is a temporary, so the file is closed, and its text complete, before the
  // preprocessor opens it.
  void write(const std::string& name, const std::string& text) { std::ofstream(folder / name) << text; }

  // Both stages share one symbols object, and the preprocessor must run first because readDialogs
  // works on its lines. A ScriptError from either stage passes through to the caller.
  std::vector<rcgen::DialogResource> compile(const std::string& script) {
    write("script.rc", script);
    rcgen::Symbols symbols;
    rcgen::Preprocessor preprocessor(symbols, {});
    const std::vector<rcgen::Line> lines = preprocessor.run((folder / "script.rc").string());
    return rcgen::readDialogs(lines, symbols);
  }

  // Returns an empty string when the script compiles. No expected message can be found in that, so
  // a script wrongly accepted makes the test fail too.
  std::string failureOf(const std::string& script) {
    try {
      compile(script);
    } catch (const rcgen::ScriptError& error) {
      return error.what();
    }
    return "";
  }

  fs::path folder;
};

// Including windows.h is what makes the style names known; without it even WS_CHILD is an error,
// as the first failure case shows.
const char* const header = "#include <windows.h>\n#include \"ids.h\"\n";

TEST_F(ResourceCompilerTest, StylesGetTheDefaultsWindresGives) {
  const std::vector<rcgen::DialogResource> dialogs =
      compile(std::string(header) +
              "IDD_MAIN DIALOGEX 0, 0, 449, 78\n"
              "CAPTION \"Edit \"\"it\"\"\"\n"
              "FONT 8, \"MS Shell Dlg\", 0, 0, 0x1\n"
              "BEGIN\n"
              "  CONTROL \"A\\r\\nB\", IDC_FIRST, \"Button\", BS_AUTOCHECKBOX | WS_TABSTOP, 44, 5, 99, 8\n"
              "  CONTROL \"\", -1, STATIC, SS_CENTER | NOT WS_VISIBLE, 1, 2, 3, 4, WS_EX_CLIENTEDGE\n"
              "END\n");
  ASSERT_EQ(dialogs.size(), 1u);
  const rcgen::DialogResource& dialog = dialogs[0];
  EXPECT_EQ(dialog.id, 104);
  // The script has no STYLE line, so the popup, border and system menu styles are defaults.
  // CAPTION adds WS_CAPTION and FONT adds DS_SETFONT.
  EXPECT_EQ(dialog.style, static_cast<std::uint32_t>(WS_POPUP | WS_BORDER | WS_SYSMENU | WS_CAPTION | DS_SETFONT));
  EXPECT_EQ(dialog.caption, "Edit \"it\"");
  EXPECT_EQ(dialog.fontName, "MS Shell Dlg");
  ASSERT_EQ(dialog.controls.size(), 2u);
  // IDC_FIRST is (IDC_BASE + 4), so the id is 40000 + 4 = 40004.
  EXPECT_EQ(dialog.controls[0].id, 40004);
  EXPECT_EQ(dialog.controls[0].text, "A\r\nB");
  EXPECT_EQ(dialog.controls[0].style, static_cast<std::uint32_t>(WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX));
  EXPECT_EQ(dialog.controls[1].className, "Static");
  // Controls get WS_CHILD and WS_VISIBLE by default; NOT WS_VISIBLE takes the second away again.
  EXPECT_EQ(dialog.controls[1].style, static_cast<std::uint32_t>(WS_CHILD | SS_CENTER));
  EXPECT_EQ(dialog.controls[1].exStyle, static_cast<std::uint32_t>(WS_EX_CLIENTEDGE));
  // Carriage return is 13, octal 015, and line feed is 10, octal 012. An octal escape ends after
  // three digits, whereas a hexadecimal one would swallow the B that follows as another digit.
  EXPECT_NE(rcgen::tableSource(dialogs, "script.rc").find("\"A\\015\\012B\""), std::string::npos);
}

TEST_F(ResourceCompilerTest, ConditionsAndDefinitionsAreFollowed) {
  // WIDE is defined without a value, which is enough for defined(). IDC_FIRST is 40004, so the
  // condition holds and WIDTH becomes 449; a value of 1 would mean that the #else branch was
  // taken.
  const std::vector<rcgen::DialogResource> dialogs = compile(std::string(header) +
                                                             "#define WIDE\n"
                                                             "#if defined(WIDE) && IDC_FIRST > 40000\n"
                                                             "#define WIDTH 449\n"
                                                             "#else\n"
                                                             "#define WIDTH 1\n"
                                                             "#endif\n"
                                                             "#ifndef WIDE\n"
                                                             "this line is never read\n"
                                                             "#endif\n"
                                                             "/* a comment\n spanning lines */\n"
                                                             "IDD_MAIN DIALOGEX 0, 0, WIDTH, 78 // trailing\n"
                                                             "STYLE WS_CHILD | WS_VISIBLE\n"
                                                             "BEGIN\n"
                                                             "END\n");
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0].cx, 449);
  // An explicit STYLE replaces the defaults, and without a FONT line DS_SETFONT is not added.
  EXPECT_EQ(dialogs[0].style, static_cast<std::uint32_t>(WS_CHILD | WS_VISIBLE));
}

TEST_F(ResourceCompilerTest, WhatWindresWouldNotReadTheSameWayIsAClearError) {
  struct Case {
    const char* script;
    const char* failure;
  };
  // Each script breaks one rule, and the second string is just a part of the message, so wording
  // around it can change freely. The scripts include windows.h where they would otherwise fail
  // earlier over an unknown name.
  const Case cases[] = {
      {"1 DIALOGEX 0, 0, 1, 1\nSTYLE WS_CHILD\nBEGIN\nEND\n", "unknown name WS_CHILD"},
      {"#include <windows.h>\n1 DIALOGEX 0, 0, 1, 1\nBEGIN\n  LTEXT \"x\", 1, 0, 0, 1, 1\nEND\n",
       "only CONTROL lines are read"},
      {"#include <windows.h>\n1 MENU\nBEGIN\nEND\n", "unsupported resource type MENU"},
      {"#include <windows.h>\nMAIN DIALOGEX 0, 0, 1, 1\nBEGIN\nEND\n", "give MAIN a number"},
      {"#include <windows.h>\n1 DIALOGEX 0,0,1,1\nBEGIN\nEND\n1 DIALOGEX 0,0,1,1\nBEGIN\nEND\n", "defined twice"},
      {"#define ID(x) x\n", "macros with parameters"},
      {"#ifdef X\n", "#if without #endif"},
      {"#include \"missing.h\"\n", "cannot find \"missing.h\""},
      {"#include <winsock.h>\n", "unknown system header"},
      {"#include <windows.h>\n1 DIALOGEX 0,0,1,1\nCAPTION \"a\\q\"\nBEGIN\nEND\n", "unknown escape"},
      {"#include <windows.h>\n1 DIALOGEX 0,0,1,1\nBEGIN\n  CONTROL \"x\", 1, \"Button\", 0, 1, 2\n", "ends too early"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const std::string failure = failureOf(c.script);
    EXPECT_NE(failure.find(c.failure), std::string::npos) << failure;
    // The file name followed by a colon shows that the message begins to say where the failure is,
    // not only what it is.
    EXPECT_NE(failure.find("script.rc:"), std::string::npos) << "the place is named";
  }
}

}  // namespace
