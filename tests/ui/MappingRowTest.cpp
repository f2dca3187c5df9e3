// A row of the mapping list: what it shows of its mapping and keeps showing as the mapping changes, and its commands.
#include "tests/ui/EditorInReaper.h"

#include "tessaron/model/CCValueSource.h"
#include "tessaron/model/NoteVelocitySource.h"
#include "tessaron/model/SourceFactories.h"

namespace {

// Checks the rows in both directions: clicks must reach the mappings, and changes made to the
// mappings directly must reach the controls. The plug-in window is already open when a test
// begins, with three mappings in a list of five rows, so rows 0 to 2 are in use and rows 3 and 4
// are spare. Row and mapping indexes agree because nothing is filtered or scrolled.
class MappingRowTest : public EditorInReaper {
 protected:
  void SetUp() override {
    EditorInReaper::SetUp();
    addMappings(3);
    openEditor();
  }

  // Looks the mapping up by its current position, so after a move or a removal the same index can
  // give another mapping.
  std::shared_ptr<tessaron::Mapping> mapping(int index) {
    return instance().mappings().at(static_cast<std::size_t>(index));
  }
  // False when the control cannot be clicked, as in a hidden row.
  bool click(int rowIndex, int id) { return Headless_Click(control(row(rowIndex), id)); }
};

TEST_F(MappingRowTest, RowsWithoutAMappingAreHiddenAndTakeNoCommand) {
  EXPECT_EQ(shownMappingNames(), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_FALSE(visible(row(3)));
  EXPECT_FALSE(click(3, IDC_ROW_REMOVE)) << "a user cannot click a hidden row";
  // A command that reaches it all the same does nothing.
  SendMessageA(row(4), WM_COMMAND, MAKEWPARAM(IDC_ROW_REMOVE, BN_CLICKED),
               reinterpret_cast<LPARAM>(control(row(4), IDC_ROW_REMOVE)));
  EXPECT_EQ(instance().mappingCount(), 3);
}

// Each case starts from the order the previous one left, so the cases cannot be reordered or run
// alone.
TEST_F(MappingRowTest, TheButtonsMoveDuplicateAndRemove) {
  struct Case {
    int row;
    int id;
    std::vector<std::string> names;
  };
  // Traced from the third case: 1 2 3 becomes 2 1 3, then 1 2 3 again; duplicating row 1 puts "4"
  // right below "2", and removing row 0 leaves 2 4 3.
  const Case cases[] = {
      {0, IDC_ROW_UP, {"1", "2", "3"}},         // the first cannot move up
      {2, IDC_ROW_DOWN, {"1", "2", "3"}},       // the last cannot move down
      {0, IDC_ROW_DOWN, {"2", "1", "3"}},
      {1, IDC_ROW_UP, {"1", "2", "3"}},
      {1, IDC_ROW_DUPLICATE, {"1", "2", "4", "3"}},
      {0, IDC_ROW_REMOVE, {"2", "4", "3"}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(click(c.row, c.id));
    EXPECT_EQ(shownMappingNames(), c.names) << c.row << " " << c.id;
  }
}

TEST_F(MappingRowTest, TheEnableBoxesShowTheFlagsBothWays) {
  // The box has to start ticked, or the click below would switch the flag on instead of off.
  ASSERT_TRUE(checked(row(1), IDC_ROW_CONTROL_ENABLED));
  ASSERT_TRUE(click(1, IDC_ROW_CONTROL_ENABLED));
  EXPECT_FALSE(mapping(1)->controlIsEnabled.get());
  ASSERT_TRUE(click(1, IDC_ROW_FEEDBACK_ENABLED));
  EXPECT_FALSE(mapping(1)->feedbackIsEnabled.get());
  mapping(1)->controlIsEnabled.set(true);
  EXPECT_TRUE(checked(row(1), IDC_ROW_CONTROL_ENABLED));
  // Setting one flag from the model must leave the other box as the user left it.
  EXPECT_FALSE(checked(row(1), IDC_ROW_FEEDBACK_ENABLED));
}

TEST_F(MappingRowTest, TheLearnButtonsReadStopOnTheRowBeingLearnedOnly) {
  ASSERT_TRUE(click(0, IDC_ROW_LEARN_SOURCE));
  EXPECT_EQ(text(row(0), IDC_ROW_LEARN_SOURCE), "Stop");
  EXPECT_EQ(text(row(1), IDC_ROW_LEARN_SOURCE), "Learn source");
  // Learning moves over to the second row without a stop on the first; a further click on the same
  // button ends it.
  ASSERT_TRUE(click(1, IDC_ROW_LEARN_SOURCE));
  EXPECT_EQ(text(row(0), IDC_ROW_LEARN_SOURCE), "Learn source");
  EXPECT_EQ(text(row(1), IDC_ROW_LEARN_SOURCE), "Stop");
  ASSERT_TRUE(click(1, IDC_ROW_LEARN_SOURCE));
  EXPECT_EQ(text(row(1), IDC_ROW_LEARN_SOURCE), "Learn source");

  ASSERT_TRUE(click(2, IDC_ROW_LEARN_TARGET));
  EXPECT_EQ(text(row(2), IDC_ROW_LEARN_TARGET), "Stop");
  // The touched parameter becomes the learned target, and the row is read after the next tick.
  reaper.touchFxParameter(ownTrack, reaper.addFx(ownTrack, "ReaSynth (Cockos)"), 2, 0.5);
  tick();
  EXPECT_EQ(text(row(2), IDC_ROW_LEARN_TARGET), "Learn target");
  EXPECT_EQ(text(row(2), IDC_ROW_TARGET_LABEL), mapping(2)->target.get()->getLabel());
}

TEST_F(MappingRowTest, NameAndDescriptionsFollowTheMapping) {
  mapping(0)->name.set("Volume");
  EXPECT_EQ(text(row(0), IDC_ROW_NAME), "Volume");
  EXPECT_EQ(text(row(0), IDC_ROW_SOURCE_LABEL), mapping(0)->source.get()->getLabel());

  // A new kind of source, and later changes of that new source.
  mapping(0)->source.set(std::make_unique<tessaron::NoteVelocitySource>(instance(), 2, 60));
  const std::string noteLabel = mapping(0)->source.get()->getLabel();
  EXPECT_EQ(text(row(0), IDC_ROW_SOURCE_LABEL), noteLabel);
  // Changes the source set just above, so the row must be following the replacement and not the
  // source it was first built with.
  dynamic_cast<tessaron::NoteVelocitySource&>(*mapping(0)->source.get()).number.set(61);
  // Shows that the number is part of the label; without this, the comparison below would also pass
  // for a label that never changes.
  EXPECT_NE(text(row(0), IDC_ROW_SOURCE_LABEL), noteLabel);
  EXPECT_EQ(text(row(0), IDC_ROW_SOURCE_LABEL), mapping(0)->source.get()->getLabel());
}

TEST_F(MappingRowTest, EditOpensTheMappingsEditorOwnedByReapersMainWindow) {
  ASSERT_TRUE(click(1, IDC_ROW_EDIT));
  // Passing REAPER's main window limits the search to dialogs it owns, which is how the ownership
  // is checked.
  const std::vector<HWND> editors = Headless_Dialogs(IDD_MAPPING_EDITOR, GetMainHwnd());
  ASSERT_EQ(editors.size(), 1u);
  EXPECT_EQ(Headless_Text(editors[0]), "Edit mapping \"2\"");
  EXPECT_TRUE(visible(editors[0]));
}

}  // namespace
