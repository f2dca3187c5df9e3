/*
 * Checks window lifetime and activation through the Win32 calls: destroying a window takes its
 * children with it, and the active window is kept per thread and passes to the owner when the
 * active one is destroyed. Each test destroys its main window at the end, so no window stays
 * active for the next one.
 */
#include "platform/win32/win32.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

HWND createWindow(const char* title, HWND parent = nullptr, DWORD style = WS_OVERLAPPEDWINDOW) {
  return CreateWindowExA(0, "window", title, style, 0, 0, 100, 100, parent, nullptr, nullptr, nullptr);
}

TEST(Window, LivesFromCreationToDestructionAndTakesItsChildrenAlong) {
  const HWND main = createWindow("REAPER");
  const HWND fxWindow = createWindow("VST: Tessaron", main, WS_CHILD);
  const HWND grandChild = createWindow("panel", fxWindow, WS_CHILD);
  ASSERT_NE(main, nullptr);
  EXPECT_NE(main, fxWindow);
  EXPECT_TRUE(IsWindow(main));
  EXPECT_EQ(GetParent(fxWindow), main);
  // Room for seven characters and the terminator, so the title is cut to "VST: Te" and the return
  // value counts the characters copied, not the full length.
  char title[8];
  EXPECT_EQ(GetWindowTextA(fxWindow, title, sizeof title), 7);
  EXPECT_STREQ(title, "VST: Te");

  EXPECT_TRUE(DestroyWindow(fxWindow));
  EXPECT_FALSE(IsWindow(fxWindow));
  EXPECT_FALSE(IsWindow(grandChild));
  EXPECT_TRUE(IsWindow(main));
  EXPECT_FALSE(DestroyWindow(fxWindow)) << "a handle is never reused, so it stays dead";
  EXPECT_EQ(createWindow("child of a dead window", fxWindow), nullptr);
  EXPECT_FALSE(IsWindow(nullptr));
  DestroyWindow(main);
}

TEST(Window, ActiveWindowFollowsActivationAndDestruction) {
  const HWND main = createWindow("REAPER");
  // With WS_POPUP the parent argument names the owner, not a parent, and the owner is what
  // activation falls back to below.
  const HWND fxWindow = createWindow("VST: Tessaron", main, WS_POPUP | WS_CAPTION);
  SetActiveWindow(main);
  EXPECT_EQ(SetActiveWindow(fxWindow), main);
  EXPECT_EQ(GetActiveWindow(), fxWindow);

  DestroyWindow(fxWindow);
  EXPECT_EQ(GetActiveWindow(), main) << "closing the active window activates its owner";
  EXPECT_EQ(SetActiveWindow(fxWindow), nullptr);
  EXPECT_EQ(GetActiveWindow(), main);
  DestroyWindow(main);
  EXPECT_EQ(GetActiveWindow(), nullptr);
}

TEST(Window, ActiveWindowBelongsToTheThreadThatMadeIt) {
  const HWND main = createWindow("REAPER");
  SetActiveWindow(main);
  // Both start as main, so a null afterwards can only have been written by the other thread.
  HWND seenElsewhere = main;
  HWND activatedElsewhere = main;
  std::thread other([&] {
    seenElsewhere = GetActiveWindow();
    activatedElsewhere = SetActiveWindow(main);
  });
  other.join();
  EXPECT_EQ(seenElsewhere, nullptr);
  EXPECT_EQ(activatedElsewhere, nullptr);
  EXPECT_EQ(GetActiveWindow(), main);
  DestroyWindow(main);
}

}  // namespace
