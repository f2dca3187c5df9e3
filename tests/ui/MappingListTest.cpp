// The mapping list: five rows over the filtered mappings, its scroll bar (what the list asks for and what the bar
// then reports), sticking to the end, the debounced scroll messages and the wheel, finding a mapping, and the
// mapping editors it keeps. A drag of the thumb is MappingListThumbTest's.
#include "tests/ui/EditorInReaper.h"

#include <picojson.h>

#include "tessaron/ui/TessaronUI.h"

namespace {

class MappingListTest : public EditorInReaper {
 protected:
  tessaron::MappingRowsDialog& listObject() { return instance().ui().getList(); }
  int scrollPosition() { return listObject().getScrollPosition(); }
  HeadlessScrollBar bar() { return Headless_ScrollBar(list()); }
  std::vector<std::shared_ptr<tessaron::Mapping>> mappings() { return instance().mappings(); }
  std::vector<std::string> names(int first, int last) {
    std::vector<std::string> result;
    for (int i = first; i <= last; ++i) {
      result.push_back(std::to_string(i));
    }
    return result;
  }
};

TEST_F(MappingListTest, TheScrollBarAppearsFromTheSixthMappingAndReportsWhatWin32Makes) {
  struct Case {
    int mappings;
    std::size_t visibleRows;
    bool shown;
    int max;
    UINT page;
  };
  // The list asks for range 0..max(n-1, 0) with page 5; the bar clamps the page to the range as Win32 does.
  const Case cases[] = {{0, 0, false, 0, 1}, {3, 3, false, 2, 3}, {5, 5, false, 4, 5}, {6, 5, true, 5, 5},
                        {8, 5, true, 7, 5}};
  openEditor();
  for (const Case& c : cases) {
    while (instance().mappingCount() > c.mappings) {
      instance().mappingList().removeMapping(mappings().back());
    }
    addMappings(c.mappings - instance().mappingCount());
    EXPECT_EQ(shownMappingNames().size(), c.visibleRows) << c.mappings;
    EXPECT_EQ(bar().shown, c.shown) << c.mappings;
    EXPECT_EQ(bar().min, 0);
    EXPECT_EQ(bar().max, c.max) << c.mappings;
    EXPECT_EQ(bar().page, c.page) << c.mappings;
  }
}

TEST_F(MappingListTest, AListScrolledToItsEndStaysThereWhenAMappingComesIn) {
  addMappings(8);
  openEditor();
  ASSERT_TRUE(Headless_Scroll(list(), SB_BOTTOM));
  advance(std::chrono::milliseconds(50));
  tick();
  EXPECT_EQ(scrollPosition(), 3);
  addMappings(1);
  EXPECT_EQ(scrollPosition(), 4);
  EXPECT_EQ(bar().position, 4);
  EXPECT_EQ(shownMappingNames(), names(5, 9));

  // Removing below the new end moves the list up to it.
  for (int i = 0; i < 3; ++i) {
    instance().mappingList().removeMapping(mappings().back());
  }
  EXPECT_EQ(scrollPosition(), 1);
  EXPECT_EQ(bar().position, 1);
}

TEST_F(MappingListTest, AListAtTheTopStaysThereWhenTheSixthMappingComesIn) {
  addMappings(5);
  openEditor();
  addMappings(1);
  EXPECT_EQ(scrollPosition(), 0);
  EXPECT_EQ(shownMappingNames(), names(1, 5));
}

TEST_F(MappingListTest, ScrollClicksWithinFiftyMillisecondsMoveOnceAfterTheLast) {
  addMappings(8);
  openEditor();
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(Headless_Scroll(list(), SB_LINEDOWN));
    advance(std::chrono::milliseconds(20));
    tick();
    EXPECT_EQ(scrollPosition(), 0);
  }
  advance(std::chrono::milliseconds(30));
  tick();
  EXPECT_EQ(scrollPosition(), 1);
  EXPECT_EQ(shownMappingNames(), names(2, 6));
}

TEST_F(MappingListTest, TheWheelMovesOneRowAtOnceAndStopsAtBothEnds) {
  struct Case {
    int mappings;
    int delta;
    int wheels;
    int position;
  };
  const Case cases[] = {{8, -120, 1, 1}, {8, -360, 5, 3}, {8, 120, 2, 0}, {3, -120, 1, 0}, {0, -120, 1, 0}};
  openEditor();
  for (const Case& c : cases) {
    while (instance().mappingCount() > c.mappings) {
      instance().mappingList().removeMapping(mappings().back());
    }
    addMappings(c.mappings - instance().mappingCount());
    while (scrollPosition() > 0) {
      ASSERT_TRUE(Headless_Wheel(list(), 120));
    }
    for (int i = 0; i < c.wheels; ++i) {
      ASSERT_TRUE(Headless_Wheel(list(), c.delta));
    }
    EXPECT_EQ(scrollPosition(), c.position) << c.mappings << " " << c.delta;
    EXPECT_EQ(bar().position, c.position);
  }
}

TEST_F(MappingListTest, AFilterShowsTheMappingsThatPassItAndStartsAtTheTop) {
  // Mappings 3, 10, 15, 17, 18 and 19 (list positions) react to note 60.
  picojson::array list;
  for (int i = 0; i < 20; ++i) {
    picojson::object mapping{{"name", picojson::value(std::to_string(i))}};
    if (i == 3 || i == 10 || i == 15 || i == 17 || i == 18 || i == 19) {
      mapping["source"] = picojson::value(picojson::object{
          {"type", picojson::value(1.0)}, {"channel", picojson::value(0.0)}, {"number", picojson::value(60.0)}});
    }
    list.push_back(picojson::value(mapping));
  }
  ASSERT_TRUE(instance().loadState(picojson::value(picojson::object{{"mappings", picojson::value(list)}})));
  openEditor();
  ASSERT_TRUE(Headless_Wheel(this->list(), -120));
  EXPECT_EQ(scrollPosition(), 1);

  instance().ui().getHeader().sourceFilter().onNext(mappings()[3]->source.get()->clone());
  EXPECT_EQ(scrollPosition(), 0) << "a filter change starts at the top";
  EXPECT_EQ(shownMappingNames(), (std::vector<std::string>{"3", "10", "15", "17", "18"}));
  EXPECT_TRUE(bar().shown);
  ASSERT_TRUE(Headless_Wheel(this->list(), -120));
  EXPECT_EQ(shownMappingNames(), (std::vector<std::string>{"10", "15", "17", "18", "19"}));
  ASSERT_TRUE(Headless_Wheel(this->list(), -120));
  EXPECT_EQ(scrollPosition(), 1);

  // Finding a mapping clears the filters (the header shows it) and brings it to the top row, or the list's end.
  instance().ui().findMappingInList(mappings()[2]);
  EXPECT_EQ(shownMappingNames(), (std::vector<std::string>{"2", "3", "4", "5", "6"}));
  EXPECT_FALSE(enabled(control(header(), IDC_HEADER_CLEAR_SOURCE_FILTER)));
  instance().ui().findMappingInList(mappings()[19]);
  EXPECT_EQ(shownMappingNames(), (std::vector<std::string>{"15", "16", "17", "18", "19"}));
}

TEST_F(MappingListTest, EditorsOfMappingsThatLeaveTheListCloseWhetherTheWindowIsOpenOrNot) {
  addMappings(3);
  openEditor();
  ASSERT_TRUE(Headless_Click(control(row(0), IDC_ROW_EDIT)));
  ASSERT_TRUE(Headless_Click(control(row(1), IDC_ROW_EDIT)));
  ASSERT_EQ(Headless_Dialogs(IDD_MAPPING_EDITOR).size(), 2u);
  const HWND first = Headless_Dialogs(IDD_MAPPING_EDITOR)[0];
  EXPECT_EQ(GetWindow(first, GW_OWNER), GetMainHwnd());
  EXPECT_EQ(Headless_Text(first), "Edit mapping \"1\"");

  // Opening the same mapping again replaces its window; the editor object stays.
  tessaron::MappingDialog* editor = listObject().editorOf(mappings()[0]);
  ASSERT_TRUE(Headless_Click(control(row(0), IDC_ROW_EDIT)));
  EXPECT_EQ(listObject().editorOf(mappings()[0]), editor);
  EXPECT_EQ(Headless_Dialogs(IDD_MAPPING_EDITOR).size(), 2u);
  EXPECT_FALSE(IsWindow(first));

  // Editors stay open when the plug-in window closes, and close when their mapping goes, even then.
  closeEditor();
  EXPECT_EQ(Headless_Dialogs(IDD_MAPPING_EDITOR).size(), 2u);
  instance().mappingList().removeMapping(mappings()[1]);
  EXPECT_EQ(Headless_Dialogs(IDD_MAPPING_EDITOR).size(), 1u);
  EXPECT_EQ(listObject().editorOf(mappings()[0]), editor);

  openEditor();
  ASSERT_TRUE(Headless_Click(control(row(0), IDC_ROW_REMOVE)));
  EXPECT_TRUE(Headless_Dialogs(IDD_MAPPING_EDITOR).empty());
  EXPECT_EQ(shownMappingNames(), (std::vector<std::string>{"3"}));
}

}  // namespace
