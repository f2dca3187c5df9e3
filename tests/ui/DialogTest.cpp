// The dialog base: the window-to-object map through a window's life, the control utilities (combo boxes with item
// data, sliders, texts and numbers) and the dialog-unit conversions of a dialog (DialogUnitsTest has those
// without one).
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/win32/commctrl.h"
#include "platform/win32/headless.h"
#include "platform/win32/win32.h"
#include "tessaron/ui/Dialog.h"
#include "tessaron/ui/PluginModule.h"
#include "tessaron/ui/Resources.h"

namespace {

// A dialog on the header's template that records the messages reaching its object.
class ProbeDialog : public tessaron::Dialog {
 public:
  using Dialog::getComboBoxItemData;
  using Dialog::getControl;
  using Dialog::getSliderValue;
  using Dialog::getText;
  using Dialog::getTextAsDouble;
  using Dialog::getTextAsInt;
  using Dialog::selectComboBoxItemByData;
  using Dialog::setComboBoxItemData;
  using Dialog::setSliderRange;
  using Dialog::setSliderValue;
  using Dialog::setText;

  // Opened from the header's template, so the tests find real controls in it:
  // IDC_HEADER_CONTROL_INPUT as a combo box and IDC_HEADER_ADD_MAPPING as a control with a text.
  void open(HWND parent) { createDialog(tessaron::pluginModuleHandle(), IDD_HEADER, parent); }
  HWND window() const { return hwnd; }

  // The message is recorded first and the base class handles it before the throw, so even the
  // failing message is in the list and has had its normal handling.
  INT_PTR processMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override {
    messages.push_back(message);
    const INT_PTR result = Dialog::processMessage(window, message, wParam, lParam);
    if (message == failingMessage) {
      throw std::runtime_error("handler failed");
    }
    return result;
  }

  // In the range from WM_USER up that is left for a window's private messages, so the system sends
  // nothing with this number by itself. Its neighbour, WM_USER + 101, serves as the message that
  // does not throw.
  static constexpr UINT failingMessage = WM_USER + 100;
  std::vector<UINT> messages;
};

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    parent = CreateWindowExA(0, "Static", "host", WS_POPUP | WS_VISIBLE, 0, 0, 900, 700, nullptr, nullptr, nullptr,
                             nullptr);
  }
  void TearDown() override {
    // Runs before the fixture's members are destroyed, so the dialog object outlives its window
    // here. The opposite order has a test of its own with a dialog in an inner scope.
    Headless_DestroyAllWindows();
  }

  HWND slider() {
    // A child window needs an existing parent, so the dialog must be open before a test asks for a
    // slider.
    return CreateWindowExA(0, TRACKBAR_CLASSA, "", WS_CHILD | WS_VISIBLE | TBS_BOTH | TBS_NOTICKS, 0, 0, 100, 20,
                           dialog.window(), nullptr, nullptr, nullptr);
  }

  HWND parent = nullptr;
  ProbeDialog dialog;
};

TEST_F(DialogTest, AWindowReachesItsObjectFromInitialisationToDestruction) {
  dialog.open(parent);
  ASSERT_TRUE(dialog.isOpen());
  EXPECT_TRUE(Headless_Describe(dialog.window()).visible);
  // WM_SETFONT came before WM_INITDIALOG and reached no object.
  ASSERT_FALSE(dialog.messages.empty());
  EXPECT_EQ(dialog.messages.front(), static_cast<UINT>(WM_INITDIALOG));
  EXPECT_EQ(tessaron::Dialog::dialogsByWindow().at(dialog.window()), &dialog);

  // Keep the handle, because after the close it is the only way to ask whether the old window and
  // its map entry are gone.
  const HWND first = dialog.window();
  dialog.close();
  EXPECT_FALSE(dialog.isOpen());
  EXPECT_FALSE(IsWindow(first));
  EXPECT_EQ(tessaron::Dialog::dialogsByWindow().count(first), 0u);

  dialog.open(parent);
  EXPECT_TRUE(dialog.isOpen());
  EXPECT_NE(dialog.window(), first);
}

TEST_F(DialogTest, AFailingHandlerLeavesNothingThrownToTheWindowSystem) {
  dialog.open(parent);
  // The handler throws inside the window procedure. An exception that came out of SendMessageA
  // would end the test here, so a returned 0 shows that it was caught on the way and replaced by a
  // result.
  EXPECT_EQ(SendMessageA(dialog.window(), ProbeDialog::failingMessage, 0, 0), 0);
  EXPECT_TRUE(dialog.isOpen());
  // And the dialog goes on working.
  SendMessageA(dialog.window(), WM_USER + 101, 0, 0);
  EXPECT_EQ(dialog.messages.back(), static_cast<UINT>(WM_USER + 101));
}

TEST_F(DialogTest, AnObjectDestroyedWithItsWindowOpenTakesTheWindowAlong) {
  // Declared outside the block so that the handle can still be checked once the object is gone.
  // The object is never closed explicitly: its destructor has to do it.
  HWND window = nullptr;
  {
    ProbeDialog shortLived;
    shortLived.open(parent);
    ASSERT_TRUE(shortLived.isOpen());
    window = shortLived.window();
  }
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(tessaron::Dialog::dialogsByWindow().count(window), 0u);
}

TEST_F(DialogTest, AComboItemFoundByDataOrAppendedWithIt) {
  dialog.open(parent);
  const HWND box = dialog.getControl(IDC_HEADER_CONTROL_INPUT);
  SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("<FX input>"));
  SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("1. Keys"));
  dialog.setComboBoxItemData(box, 1, 1);

  // Item 1 carries the data 1, so it is selected and the fallback text stays unused. The count of
  // three items further down would be four if this call had appended one.
  dialog.selectComboBoxItemByData(box, 1, 1, "1. <Unknown>");
  EXPECT_EQ(Headless_ComboBox(box).selection, 1);
  dialog.selectComboBoxItemByData(box, 1, 7, "7. <Unknown>");
  const HeadlessComboBox shown = Headless_ComboBox(box);
  ASSERT_EQ(shown.items.size(), 3u);
  EXPECT_EQ(shown.items[2].text, "7. <Unknown>");
  EXPECT_EQ(shown.items[2].data, 7) << "the fallback keeps its id";
  EXPECT_EQ(shown.selection, 2);
  // Asking again finds the appended item instead of adding another.
  dialog.selectComboBoxItemByData(box, 1, 7, "7. <Unknown>");
  EXPECT_EQ(Headless_ComboBox(box).items.size(), 3u);
}

TEST_F(DialogTest, ASliderShowsThePositionAValueStandsFor) {
  dialog.open(parent);
  const HWND track = slider();
  dialog.setSliderRange(track);
  // In doubles 0.29 * 100 is 28.999999999999996, and 0.57 and 0.58 fall just short in the same
  // way, so plain truncation would show 28, 56 and 57. Rounding to the nearest would turn 0.456
  // into 46 instead of 45. The last three rows cover the range: values below 0 stop at position 0,
  // values above 1 at 100.
  const struct {
    double value;
    int position;
  } cases[] = {{0.29, 29}, {0.57, 57}, {0.58, 58}, {0.456, 45}, {-1.0, 0}, {1.0, 100}, {2.0, 100}};
  for (const auto& c : cases) {
    dialog.setSliderValue(track, c.value);
    EXPECT_EQ(Headless_TrackBar(track).position, c.position) << c.value;
  }
  // A drag ends where the user let go, and the value read there shows that position again.
  for (int position : {29, 57, 58}) {
    // These are the positions whose value times 100 falls just short. If reading and setting did
    // not agree, the slider would creep down by one each time its own value was shown again.
    ASSERT_TRUE(Headless_DragTrackBar(track, {position}));
    dialog.setSliderValue(track, dialog.getSliderValue(track));
    EXPECT_EQ(Headless_TrackBar(track).position, position);
  }
}

TEST_F(DialogTest, TextsAreReadWholeAndNumbersOnlyWhenTheyAreDecimal) {
  dialog.open(parent);
  const HWND control = dialog.getControl(IDC_HEADER_ADD_MAPPING);
  // Longer than a customary buffer of 256 characters, so a read into a fixed buffer of that size
  // would cut it.
  const std::string longText(300, 'x');
  dialog.setText(control, longText);
  EXPECT_EQ(dialog.getText(control), longText);

  // Leading blanks and trailing text are accepted, so " 12.5x" gives 12.5. The C library's strtod
  // would also take "0x10" as 16, read "inf" and "nan", and turn "1e999" into infinity; all of
  // these must be refused, as must texts without a digit.
  const struct {
    const char* text;
    bool isNumber;
    double number;
  } doubles[] = {{" 12.5x", true, 12.5}, {"-2.7", true, -2.7}, {".5", true, 0.5}, {"1e3", true, 1000.0},
                 {"", false, 0}, {"abc", false, 0}, {"0x10", false, 0}, {"inf", false, 0}, {"nan", false, 0},
                 {"1e999", false, 0}, {"-", false, 0}};
  for (const auto& c : doubles) {
    dialog.setText(control, c.text);
    bool parsed = true;
    double number = 0.0;
    // Only std::invalid_argument counts as a refusal. Another type, such as the std::out_of_range
    // that std::stod throws for "1e999", would leave the test body and fail it.
    try {
      number = dialog.getTextAsDouble(control);
    } catch (const std::invalid_argument&) {
      parsed = false;
    }
    EXPECT_EQ(parsed, c.isNumber) << c.text;
    if (parsed && c.isNumber) {
      EXPECT_DOUBLE_EQ(number, c.number) << c.text;
    }
  }
  // The fraction is cut towards zero, so "-2.7" gives -2 and not -3. Both ends of the int range
  // are accepted, and 2147483648, one above it, is refused instead of wrapping round. The lowest
  // value is written as a subtraction because 2147483648 itself does not fit an int.
  const struct {
    const char* text;
    bool isNumber;
    int number;
  } ints[] = {{"-2.7", true, -2}, {"2147483647", true, 2147483647}, {"-2147483648", true, -2147483647 - 1},
              {"2147483648", false, 0}, {"1e12", false, 0}, {"nan", false, 0}};
  for (const auto& c : ints) {
    dialog.setText(control, c.text);
    bool parsed = true;
    int number = 0;
    try {
      number = dialog.getTextAsInt(control);
    } catch (const std::invalid_argument&) {
      parsed = false;
    }
    EXPECT_EQ(parsed, c.isNumber) << c.text;
    if (parsed && c.isNumber) {
      EXPECT_EQ(number, c.number) << c.text;
    }
  }
}

TEST_F(DialogTest, DialogUnitsBecomePixelsAsTheDialogMapsThem) {
  dialog.open(parent);
  RECT rect{0, 0, 449, 323};
  // MapDialogRect converts the rectangle in place. With left and top at 0, right and bottom come
  // out as the converted width and height. The expected pixels come from the system because they
  // depend on the dialog's font.
  MapDialogRect(dialog.window(), &rect);
  EXPECT_EQ(tessaron::dialogUnitsToPixelsX(449, dialog.window()), rect.right);
  EXPECT_EQ(tessaron::dialogUnitsToPixelsY(323, dialog.window()), rect.bottom);
}

TEST(ScrollBarKitHooks, NoThemeImageAndTheSystemsColours) {
  EXPECT_EQ(tessaron::scrollBarThemeImage("scrollbar"), nullptr);
  EXPECT_EQ(tessaron::scrollBarSystemColor(nullptr, COLOR_SCROLLBAR), GetSysColor(COLOR_SCROLLBAR));
}

}  // namespace
