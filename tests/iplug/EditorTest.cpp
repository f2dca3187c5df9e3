/*
 * Follows the plug-in's editor window through its life: asking for its size, opening it inside a
 * host window, resizing, closing, and losing it in other ways. Requests go through the dispatcher
 * as a host sends them, and resizes through the graphics object. Results are read from three
 * sides: the real window handles, the events the plug-in's overrides recorded, and the sizes the
 * fake host was told.
 */
#include "TestPlug.h"

#include "platform/win32/headless.h"

#include <gtest/gtest.h>

namespace {

using Events = std::vector<std::string>;

// A host that shows editors inside a window of its own, as REAPER's floating FX window does.
class EditorTest : public ::testing::Test {
protected:
  // The body runs after the members are built, so the plug-in exists by then and has its graphics
  // before a test asks for anything.
  EditorTest() { plug.attachEditor(898, 646); }
  // One test destroys the host window itself, hence the check. This body runs before the members
  // are destroyed, so a window left open goes down with its parent while the plug-in is still
  // alive.
  ~EditorTest() override {
    if (IsWindow(parent)) {
      DestroyWindow(parent);
    }
  }

  std::intptr_t open() { return dispatch(effect, effEditOpen, 0, 0, parent); }
  std::intptr_t close() { return dispatch(effect, effEditClose); }
  HWND window() { return plug.getGraphics()->getHWND(); }

  static std::pair<int, int> clientSize(HWND window) {
    RECT rect{};
    GetClientRect(window, &rect);
    return {rect.right - rect.left, rect.bottom - rect.top};
  }

  HostedPlug hosted;
  AEffect& effect = hosted.effect;
  TestPlug& plug = *hosted.plug;
  HWND parent = CreateWindowExA(0, "HostWindow", "Host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1000, 800, nullptr,
                                nullptr, nullptr, nullptr);
};

TEST(EditorWithoutGraphicsTest, EveryEditorCallAnswersNothing) {
  HostedPlug hosted;
  EXPECT_EQ(hosted.effect.flags & effFlagsHasEditor, 0);
  // Starts as a non-null pointer that is never followed, so the null below proves that the call
  // cleared it.
  ERect* rect = reinterpret_cast<ERect*>(&hosted);
  EXPECT_EQ(dispatch(hosted.effect, effEditGetRect, 0, 0, &rect), 0);
  EXPECT_EQ(rect, nullptr);
  HWND parent = CreateWindowExA(0, "HostWindow", "Host", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                                nullptr, nullptr);
  EXPECT_EQ(dispatch(hosted.effect, effEditOpen, 0, 0, parent), 0);
  EXPECT_EQ(dispatch(hosted.effect, effEditClose), 0);
  // A plug-in without graphics must not leave a stray child in the host's window.
  EXPECT_EQ(GetWindow(parent, GW_CHILD), nullptr);
  DestroyWindow(parent);
}

TEST_F(EditorTest, TheRectangleIsTheGraphicsSize) {
  EXPECT_NE(effect.flags & effFlagsHasEditor, 0);
  EXPECT_EQ(plug.getGraphics()->fps(), 50);
  ERect* rect = nullptr;
  ASSERT_EQ(dispatch(effect, effEditGetRect, 0, 0, &rect), 1);
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->top, 0);
  EXPECT_EQ(rect->left, 0);
  EXPECT_EQ(rect->bottom, 646);
  EXPECT_EQ(rect->right, 898);
  EXPECT_EQ(dispatch(effect, effEditGetRect), 0) << "no place for the answer";
}

TEST_F(EditorTest, OpeningCreatesAChildOfTheHostWindowThenTellsThePlugIn) {
  EXPECT_EQ(window(), nullptr);
  ASSERT_EQ(open(), 1);
  ASSERT_NE(window(), nullptr);
  EXPECT_EQ(GetParent(window()), parent);
  EXPECT_NE(GetWindowLongA(window(), GWL_STYLE) & WS_CHILD, 0);
  EXPECT_TRUE(IsWindowVisible(window()));
  EXPECT_EQ(clientSize(window()), std::make_pair(898, 646));
  // Opening is no resize: the resize override runs only when asked for.
  EXPECT_EQ(plug.editorEvents, Events{"opened"});
  EXPECT_TRUE(plug.mutexAlwaysHeld);

  // A second open is refused and changes nothing: the same window stays and the plug-in hears of
  // no second opening.
  const HWND first = window();
  EXPECT_EQ(open(), 0) << "open already";
  EXPECT_EQ(window(), first);
  EXPECT_EQ(plug.editorEvents, Events{"opened"});
}

TEST_F(EditorTest, OpeningNeedsAHostWindow) {
  // A destroyed window leaves a handle that is not null but no longer valid, so a null check alone
  // would let it through.
  HWND gone = CreateWindowExA(0, "HostWindow", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  DestroyWindow(gone);
  for (HWND bad : {static_cast<HWND>(nullptr), gone}) {
    EXPECT_EQ(dispatch(effect, effEditOpen, 0, 0, bad), 0);
  }
  EXPECT_EQ(window(), nullptr);
  EXPECT_TRUE(plug.editorEvents.empty());
}

// The override follows every request, also one that keeps the size, and only while the editor is open is the host
// told about the new size.
TEST_F(EditorTest, EveryResizeRequestEndsInTheResizeOverride) {
  struct Case {
    bool editorOpen;
    int width;
    int height;
    const char* event;
    std::pair<int, int> windowSize;
  };
  // Width and height are limited to 0 to 32767, the top of a signed 16-bit number, as the third
  // row shows with -5 and 40000. The last row has no window to measure; its -1 sizes are never
  // compared.
  const Case cases[] = {
      {true, 674, 525, "resized 674x525", {674, 525}},
      {true, 674, 525, "resized 674x525", {674, 525}},
      {true, -5, 40000, "resized 0x32767", {0, 32767}},
      {false, 700, 500, "resized 700x500", {-1, -1}},
  };
  for (const Case& c : cases) {
    // Opens or closes only when the row needs another state, so consecutive open rows resize the
    // same window.
    if (c.editorOpen && !window()) {
      ASSERT_EQ(open(), 1);
    }
    if (!c.editorOpen && window()) {
      ASSERT_EQ(close(), 1);
    }
    // Cleared after the opening or closing above, which records events of its own.
    plug.editorEvents.clear();
    hosted.host.editorSizes.clear();
    plug.getGraphics()->resize(c.width, c.height);
    EXPECT_EQ(plug.editorEvents, Events{c.event}) << c.width << "x" << c.height;
    if (c.editorOpen) {
      EXPECT_EQ(clientSize(window()), c.windowSize);
      EXPECT_EQ(hosted.host.editorSizes, (std::vector<std::pair<int, int>>{c.windowSize}));
    } else {
      EXPECT_TRUE(hosted.host.editorSizes.empty());
    }
  }
  // The last resize came while the editor was closed, yet the rectangle has to report it, since a
  // host may ask before it opens the window.
  ERect* rect = nullptr;
  dispatch(effect, effEditGetRect, 0, 0, &rect);
  EXPECT_EQ(rect->right, 700);
  EXPECT_EQ(rect->bottom, 500);
}

TEST_F(EditorTest, ClosingDestroysTheWindowWithItsChildrenThenTellsThePlugIn) {
  ASSERT_EQ(open(), 1);
  const HWND graphicsWindow = window();
  // Stands for a control inside the editor; Windows destroys child windows together with their
  // parent, while the host's window must survive.
  const HWND child = CreateWindowExA(0, "Static", "inside", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, graphicsWindow,
                                     nullptr, nullptr, nullptr);
  ASSERT_EQ(close(), 1);
  EXPECT_FALSE(IsWindow(graphicsWindow));
  EXPECT_FALSE(IsWindow(child));
  EXPECT_TRUE(IsWindow(parent));
  EXPECT_EQ(window(), nullptr);
  EXPECT_EQ(plug.editorEvents, (Events{"opened", "closed"}));

  // Closing twice must not tell the plug-in twice, and the closed state must allow a new opening.
  EXPECT_EQ(close(), 0) << "closed already";
  EXPECT_EQ(plug.editorEvents, (Events{"opened", "closed"}));
  ASSERT_EQ(open(), 1) << "opens again";
  EXPECT_NE(window(), graphicsWindow);
}

TEST_F(EditorTest, AHostThatDestroysItsWindowFirstCanOpenTheEditorAgain) {
  ASSERT_EQ(open(), 1);
  // Destroying the host window takes the editor with it, without a close request. The plug-in has
  // to notice and drop its handle, or the next open would be refused as open already.
  DestroyWindow(parent);
  EXPECT_EQ(window(), nullptr);
  EXPECT_EQ(close(), 0);
  // Stored in the member, so the fixture's destructor removes this window as well.
  parent = CreateWindowExA(0, "HostWindow", "Host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1000, 800, nullptr,
                           nullptr, nullptr, nullptr);
  EXPECT_EQ(open(), 1);
}

TEST_F(EditorTest, AFailedOpeningLeavesNoWindow) {
  plug.failsToOpenEditor = true;
  EXPECT_EQ(open(), 0);
  EXPECT_EQ(window(), nullptr);
  // Looks from the host's side, where a child would still show up even if the plug-in had
  // forgotten its handle.
  EXPECT_EQ(GetWindow(parent, GW_CHILD), nullptr);
}

TEST_F(EditorTest, IdleAnswersNothingWhetherOpenOrNot) {
  EXPECT_EQ(dispatch(effect, effEditIdle), 0);
  ASSERT_EQ(open(), 1);
  EXPECT_EQ(dispatch(effect, effEditIdle), 0);
  EXPECT_EQ(plug.editorEvents, Events{"opened"});
}

// Uses no fixture because the plug-in must be gone before the checks; the inner block ends its
// life while the host window still exists.
TEST(EditorLifetimeTest, DestroyingThePlugInWithItsEditorOpenDestroysTheWindow) {
  HWND parent = CreateWindowExA(0, "HostWindow", "Host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1000, 800, nullptr,
                                nullptr, nullptr, nullptr);
  HWND editor = nullptr;
  {
    HostedPlug hosted;
    hosted.plug->attachEditor(300, 200);
    ASSERT_EQ(dispatch(hosted.effect, effEditOpen, 0, 0, parent), 1);
    editor = hosted.plug->getGraphics()->getHWND();
  }
  EXPECT_FALSE(IsWindow(editor));
  EXPECT_TRUE(IsWindow(parent));
  DestroyWindow(parent);
}

}  // namespace
