/*
 * Checks the headless Win32 clipboard and global memory: who owns a block, which thread may use
 * the clipboard and what each call returns when it fails. The fixture starts each test with a
 * reset clipboard and a window that can own it. Text travels as a movable global block: it is
 * allocated, filled under a lock, and passed to the clipboard between opening and closing. The
 * count of live blocks, compared with the one taken at the start, shows whether a block was freed
 * or still belongs to the caller.
 */
#include "platform/win32/headless.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

namespace {

class Clipboard : public testing::Test {
 protected:
  void SetUp() override {
    Headless_ResetClipboard();
    window = CreateWindowExA(0, "editor", "Tessaron", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    // Taken after the reset, so that a block left on the clipboard earlier isn't counted as part
    // of this test.
    blocksBefore = Headless_GlobalMemoryBlockCount();
  }
  void TearDown() override {
    Headless_ResetClipboard();
    DestroyWindow(window);
  }

  static HGLOBAL textBlock(const char* text) {
    // One byte more than the text, for the terminating zero that CF_TEXT data ends with.
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, std::strlen(text) + 1);
    std::memcpy(GlobalLock(block), text, std::strlen(text) + 1);
    GlobalUnlock(block);
    return block;
  }

  static std::string clipboardText() {
    std::string text;
    EXPECT_TRUE(Headless_GetClipboardText(text));
    return text;
  }

  HWND window = nullptr;
  std::size_t blocksBefore = 0;
};

TEST_F(Clipboard, TextSetByAWindowIsReadBackAndOwnedByTheClipboard) {
  ASSERT_TRUE(OpenClipboard(window));
  ASSERT_TRUE(EmptyClipboard());
  const HGLOBAL block = textBlock("{\"mappings\":[]}");
  EXPECT_EQ(SetClipboardData(CF_TEXT, block), block);
  // A second set of the same format lets the first block go.
  const HGLOBAL second = textBlock("second");
  EXPECT_EQ(SetClipboardData(CF_TEXT, second), second);
  // Two blocks were allocated but only one more than before is alive: the first was freed by the
  // clipboard, not by the test.
  EXPECT_EQ(Headless_GlobalMemoryBlockCount(), blocksBefore + 1);
  ASSERT_TRUE(CloseClipboard());
  EXPECT_EQ(clipboardText(), "second");

  ASSERT_TRUE(OpenClipboard(nullptr)) << "reading needs no window";
  const HANDLE data = GetClipboardData(CF_TEXT);
  ASSERT_NE(data, nullptr);
  EXPECT_STREQ(static_cast<const char*>(GlobalLock(data)), "second");
  GlobalUnlock(data);
  EXPECT_EQ(GetClipboardData(CF_TEXT + 1), nullptr) << "no data in another format";
  ASSERT_TRUE(EmptyClipboard());
  EXPECT_EQ(Headless_GlobalMemoryBlockCount(), blocksBefore) << "emptying frees the clipboard's blocks";
  EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
  CloseClipboard();
  std::string none;
  EXPECT_FALSE(Headless_GetClipboardText(none));
}

TEST_F(Clipboard, EmptiedWithoutAWindowItHasNoOwnerAndRefusesData) {
  Headless_SetClipboardText("before");
  ASSERT_TRUE(OpenClipboard(nullptr));
  ASSERT_TRUE(EmptyClipboard());
  const HGLOBAL block = textBlock("text");
  EXPECT_EQ(SetClipboardData(CF_TEXT, block), nullptr);
  // GlobalFree returns null on success, so this also proves that the clipboard hadn't freed the
  // block itself.
  EXPECT_EQ(GlobalFree(block), nullptr) << "a refused block still belongs to the caller";
  CloseClipboard();
  std::string text;
  EXPECT_FALSE(Headless_GetClipboardText(text));
}

TEST_F(Clipboard, EveryOperationNeedsTheClipboardOpenOnTheCallingThread) {
  Headless_SetClipboardText("kept");
  EXPECT_FALSE(CloseClipboard());
  EXPECT_FALSE(EmptyClipboard());
  EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
  const HGLOBAL block = textBlock("text");
  EXPECT_EQ(SetClipboardData(CF_TEXT, block), nullptr);

  ASSERT_TRUE(OpenClipboard(window));
  // The clipboard is open on the test's own thread, so every call from this one must fail and
  // leave the text alone.
  std::thread other([] {
    EXPECT_FALSE(OpenClipboard(nullptr)) << "open on another thread";
    EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
    EXPECT_FALSE(EmptyClipboard());
    EXPECT_FALSE(CloseClipboard());
  });
  other.join();
  EXPECT_EQ(clipboardText(), "kept");
  ASSERT_TRUE(CloseClipboard());
  // SetClipboardData refused this block, so the test still has to free it.
  GlobalFree(block);
}

TEST_F(Clipboard, OpenFailsWhileHeldElsewhereOrForAWindowThatIsGone) {
  Headless_SetClipboardHeldElsewhere(true);
  EXPECT_FALSE(OpenClipboard(window));
  Headless_SetClipboardHeldElsewhere(false);
  // The handle of a destroyed window is refused, unlike a null one, which other tests open with.
  const HWND gone = CreateWindowExA(0, "x", "gone", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  DestroyWindow(gone);
  EXPECT_FALSE(OpenClipboard(gone));
  EXPECT_TRUE(OpenClipboard(window));
  EXPECT_TRUE(CloseClipboard());
}

TEST_F(Clipboard, GlobalMemoryFailsOnRequestAndRefusesDeadHandles) {
  Headless_SetGlobalAllocFails(true);
  EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, 10), nullptr);
  Headless_SetGlobalAllocFails(false);

  // GHND is movable and zero-filled, which the check for four zero bytes relies on.
  const HGLOBAL movable = GlobalAlloc(GHND, 4);
  const HGLOBAL fixed = GlobalAlloc(GMEM_FIXED, 0);
  ASSERT_NE(movable, nullptr);
  ASSERT_NE(fixed, nullptr);
  EXPECT_EQ(GlobalSize(movable), 4u);
  char* bytes = static_cast<char*>(GlobalLock(movable));
  EXPECT_NE(static_cast<void*>(bytes), movable) << "a movable block is reached through its lock";
  EXPECT_EQ(std::string(bytes, 4), std::string(4, '\0'));
  EXPECT_EQ(GlobalLock(movable), bytes);
  // The block was locked twice. The first unlock leaves one lock and returns true; the second
  // brings the count to 0 and returns false.
  EXPECT_TRUE(GlobalUnlock(movable)) << "still locked once";
  EXPECT_FALSE(GlobalUnlock(movable));
  EXPECT_EQ(GlobalLock(fixed), fixed) << "a fixed block's handle is its address";
  EXPECT_EQ(GlobalFree(fixed), nullptr) << "freeing a locked block works";
  EXPECT_EQ(GlobalFree(movable), nullptr);
  // On failure GlobalFree hands the handle back, the opposite of the null it returns on success.
  EXPECT_EQ(GlobalFree(movable), movable) << "freed twice";
  EXPECT_EQ(GlobalLock(movable), nullptr);
  EXPECT_EQ(GlobalSize(movable), 0u);
  EXPECT_EQ(Headless_GlobalMemoryBlockCount(), blocksBefore);
}

}  // namespace
