// HEADLESS_ONLY: the list reads where the thumb is dragged to from the scroll bar's tracking position, which real
// Win32 keeps only while a user's mouse drags the thumb; the headless Win32 sets it for a scripted drag.
// The mapping list's thumb: dragging it scrolls (debounced like the other scroll messages), its release and the end
// of scrolling ask for nothing.
#include "tests/ui/EditorInReaper.h"

#include "tessaron/ui/TessaronUI.h"

namespace {

class MappingListThumbTest : public EditorInReaper {
 protected:
  int scrollPosition() { return instance().ui().getList().getScrollPosition(); }
};

TEST_F(MappingListThumbTest, TheThumbsTrackScrollsAndItsReleaseAsksForNothing) {
  addMappings(8);
  openEditor();
  EXPECT_EQ(SendMessageA(list(), WM_VSCROLL, SB_THUMBPOSITION, 0), 0);
  EXPECT_EQ(SendMessageA(list(), WM_VSCROLL, SB_ENDSCROLL, 0), 0);
  ASSERT_TRUE(Headless_Scroll(list(), SB_THUMBTRACK, 3));
  advance(std::chrono::milliseconds(50));
  tick();
  EXPECT_EQ(scrollPosition(), 3);
}

}  // namespace
