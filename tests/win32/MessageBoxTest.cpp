/*
 * Checks the scripted message boxes, which return at once instead of waiting for a user.
 * Headless_QueueMessageBoxAnswer lines up answers, MessageBoxA uses them in order and falls back
 * to the first button, and Headless_MessageBoxes lists what was shown. Records and queue are
 * shared by the whole process, so the fixture clears them on both sides of each test.
 */
#include "platform/win32/headless.h"

#include <gtest/gtest.h>

namespace {

class MessageBox : public testing::Test {
 protected:
  void SetUp() override { Headless_ClearMessageBoxes(); }
  void TearDown() override { Headless_ClearMessageBoxes(); }
};

TEST_F(MessageBox, UnscriptedBoxesGetTheirFirstButton) {
  // The MB_ICONQUESTION case shows that an icon flag does not disturb the choice by button set.
  const struct {
    UINT type;
    int answer;
  } cases[] = {{MB_OK, IDOK},
               {MB_OKCANCEL, IDOK},
               {MB_ABORTRETRYIGNORE, IDABORT},
               {MB_YESNOCANCEL, IDYES},
               {MB_YESNO | MB_ICONQUESTION, IDYES},
               {MB_RETRYCANCEL, IDRETRY}};
  for (const auto& c : cases) {
    EXPECT_EQ(MessageBoxA(nullptr, "text", "caption", c.type), c.answer) << "type " << c.type;
  }
}

TEST_F(MessageBox, ScriptedAnswersAreUsedInOrderAndEverythingIsRecorded) {
  const HWND owner = CreateWindowExA(0, "main", "REAPER", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  // IDNO and IDCANCEL are not the first buttons of their boxes, so getting them back proves that
  // the queue was used.
  Headless_QueueMessageBoxAnswer(IDNO);
  Headless_QueueMessageBoxAnswer(IDCANCEL);
  EXPECT_EQ(MessageBoxA(owner, "Add the exception?", "Tessaron", MB_YESNO), IDNO);
  EXPECT_EQ(MessageBoxA(nullptr, "Second", nullptr, MB_OKCANCEL), IDCANCEL);
  EXPECT_EQ(MessageBoxA(nullptr, "Third", "T", MB_YESNO), IDYES) << "the script is used up";

  const std::vector<HeadlessMessageBox> boxes = Headless_MessageBoxes();
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].owner, owner);
  EXPECT_EQ(boxes[0].text, "Add the exception?");
  EXPECT_EQ(boxes[0].caption, "Tessaron");
  EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_YESNO));
  EXPECT_EQ(boxes[0].answer, IDNO);
  // The second box was given a null caption, for which Win32 shows "Error".
  EXPECT_EQ(boxes[1].caption, "Error");
  EXPECT_EQ(boxes[2].answer, IDYES);

  Headless_QueueMessageBoxAnswer(IDNO);
  Headless_ClearMessageBoxes();
  EXPECT_TRUE(Headless_MessageBoxes().empty());
  EXPECT_EQ(MessageBoxA(nullptr, "after clear", "T", MB_YESNO), IDYES) << "clearing drops queued answers too";
  DestroyWindow(owner);
}

}  // namespace
