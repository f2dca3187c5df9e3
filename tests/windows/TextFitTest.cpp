// Fixed texts fit their controls as the real Win32 draws them in the dialog font: the header's and a row's texts,
// and every text of the mapping editor in each source, target and mode type (the code changes labels, units and
// check boxes per type, and shows and hides rows). Texts that show a name the user or REAPER chose (the mapping's
// name, REAPER's tracks, FX and parameters, the rows' descriptions) are not fixed and not measured; neither are
// combo boxes, whose texts drop down, and edits that take names and programs, whose texts scroll. No shown control
// overlaps another, so no text fits by covering a neighbour; that holds at the usual scalings of the display too
// (the check reads the DPI it runs at, which wine takes from its prefix: scripts/windows.sh runs it at each).
// The mapping editor's value boxes show, whole, every text their row shows for a value its slider sets (positions 0
// to 100, both ends of every range included), in every source, target and mode type: the longest texts of the
// formats, such as a pan's "100%L" and "100%R", a volume's "-inf", its top value and dB values below -100, a
// tempo's four decimals, a 14-bit value or the pitch wheel's "-8192". A value between two positions (typed, learned
// or set in REAPER) reads with up to eight decimals in percent and in differences; such a text scrolls.
#include "tessaron/model/AbsoluteMode.h"
#include "tessaron/model/RelativeMode.h"
#include "tessaron/model/WithSourceValueRange.h"
#include "tests/ui/MappingEditorInReaper.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// How much room a text needs in the control's font, and how much the control gives it.
struct Fit {
  SIZE needed;
  SIZE room;
  int oneLine;  // the text's width on one line
  bool fits() const { return needed.cx <= room.cx && needed.cy <= room.cy; }
};

bool hasStyle(const HeadlessWindow& window, DWORD style) { return (window.style & 0xF) == style; }

bool isCheckBox(const HeadlessWindow& window) {
  return window.className == "Button" &&
         (hasStyle(window, BS_AUTOCHECKBOX) || hasStyle(window, BS_CHECKBOX) || hasStyle(window, BS_AUTORADIOBUTTON) ||
          hasStyle(window, BS_RADIOBUTTON) || hasStyle(window, BS_3STATE) || hasStyle(window, BS_AUTO3STATE));
}

// Single-line controls (buttons, check boxes, group boxes) need the text's extent, a check box also its glyph and
// the gap after it; static texts wrap at word breaks within the control's width and need the height of their lines.
Fit measure(const HeadlessWindow& window) {
  const HWND control = window.handle;
  RECT client{};
  GetClientRect(control, &client);
  const HDC dc = GetDC(control);
  const HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessageA(control, WM_GETFONT, 0, 0));
  const HGDIOBJ previous = SelectObject(dc, font != nullptr ? font : GetStockObject(DEFAULT_GUI_FONT));
  Fit fit{{0, 0}, {client.right, client.bottom}, 0};
  SIZE extent{};
  GetTextExtentPoint32A(dc, window.text.c_str(), static_cast<int>(window.text.size()), &extent);
  fit.oneLine = extent.cx;
  if (window.className == "Static") {
    RECT lines{0, 0, client.right, 0};
    DrawTextA(dc, window.text.c_str(), -1, &lines, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS);
    fit.needed = {lines.right, lines.bottom};
  } else {
    fit.needed = {extent.cx, 0};  // one line, placed by the button itself
    if (isCheckBox(window)) {
      int zeroWidth = 0;
      GetCharWidth32A(dc, '0', '0', &zeroWidth);
      fit.needed.cx += GetSystemMetrics(SM_CXMENUCHECK) + zeroWidth / 2;
    }
  }
  SelectObject(dc, previous);
  ReleaseDC(control, dc);
  return fit;
}

// The width the text needs in the control's font: its extent, and where the first glyph reaches left of its place
// or the last one right of its advance (the leg of an "R"), that overhang too, which the control would cut.
int textWidth(HWND control, const std::string& text) {
  if (text.empty()) {
    return 0;
  }
  const HDC dc = GetDC(control);
  const HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(control, WM_GETFONT, 0, 0)));
  SIZE extent{};
  GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &extent);
  ABC firstGlyph{};
  ABC lastGlyph{};
  const auto first = static_cast<unsigned char>(text.front());
  const auto last = static_cast<unsigned char>(text.back());
  GetCharABCWidthsA(dc, first, first, &firstGlyph);
  GetCharABCWidthsA(dc, last, last, &lastGlyph);
  SelectObject(dc, previous);
  ReleaseDC(control, dc);
  return extent.cx + std::max(0, -firstGlyph.abcA) + std::max(0, -lastGlyph.abcC);
}

int editRoom(HWND edit) {
  RECT rectangle{};
  SendMessageA(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&rectangle));
  return rectangle.right - rectangle.left;
}

// Value boxes that show values of one kind in one format: the first shows a bound of the mode (as its slider sets
// it), the others the other bound or the target's current value.
struct ValueBoxes {
  tessaron::Property<double>& (*bound)(tessaron::Mode&);
  std::vector<int> boxes;
};

using Bound = tessaron::Property<double>&;
const ValueBoxes sourceValues = {
    [](tessaron::Mode& mode) -> Bound {
      return dynamic_cast<tessaron::WithSourceValueRange&>(mode).minSourceValue;
    },
    {IDC_EDITOR_MIN_SOURCE_EDIT, IDC_EDITOR_MAX_SOURCE_EDIT}};
const ValueBoxes targetValues = {[](tessaron::Mode& mode) -> Bound { return mode.minTargetValue; },
                                 {IDC_EDITOR_MIN_TARGET_EDIT, IDC_EDITOR_MAX_TARGET_EDIT, IDC_EDITOR_VALUE_EDIT}};
const ValueBoxes jumps = {
    [](tessaron::Mode& mode) -> Bound { return dynamic_cast<tessaron::AbsoluteMode&>(mode).minTargetJump; },
    {IDC_EDITOR_MIN_JUMP_EDIT, IDC_EDITOR_MAX_JUMP_EDIT}};
const ValueBoxes stepSizes = {
    [](tessaron::Mode& mode) -> Bound { return dynamic_cast<tessaron::RelativeMode&>(mode).minStepSize; },
    {IDC_EDITOR_MIN_STEP_EDIT, IDC_EDITOR_MAX_STEP_EDIT}};

class TextFitTest : public MappingEditorInReaper {
 protected:
  void SetUp() override {
    MappingEditorInReaper::SetUp();
    addMappings(1);
    reaper.addTrack("Bass");
  }

  // Measures the shown fixed texts of the dialog (ids in `names` are not fixed) and notes each that is cut, once
  // per dialog, control and text, with the state it was seen in.
  void measureShown(HWND dialog, const char* dialogName, const std::set<int>& names, const std::string& state) {
    for (const HeadlessWindow& each : Headless_Walk(dialog)) {
      if (each.depth != 1 || !each.visible || each.text.empty() || names.count(each.id) != 0 ||
          (each.className != "Static" && each.className != "Button")) {
        continue;
      }
      const Fit fit = measure(each);
      if (!fit.fits()) {
        std::ostringstream key;
        key << dialogName << " " << each.id << " \"" << each.text << "\": needs " << fit.needed.cx << "x"
            << fit.needed.cy << " px (one line " << fit.oneLine << "), has " << fit.room.cx << "x" << fit.room.cy;
        faults.emplace(key.str(), state);
      }
    }
  }

  using IdPairs = std::set<std::pair<int, int>>;

  // Pairs of each dialog's controls that overlap and are not reported.
  struct KnownOverlaps {
    IdPairs header;
    IdPairs row;
    IdPairs editor;
  };
  // The templates' own overlaps of a few dialog units, where no text reaches: a row's switches reach one unit into
  // the target description's left margin; the relative mode's "Step size" and "Max" reach into the next control's
  // margin.
  static inline const KnownOverlaps atEveryDpi = {
      {},
      {{IDC_ROW_CONTROL_ENABLED, IDC_ROW_TARGET_LABEL}, {IDC_ROW_FEEDBACK_ENABLED, IDC_ROW_TARGET_LABEL}},
      {{IDC_EDITOR_STEP_LABEL, IDC_EDITOR_MIN_STEP_LABEL}, {IDC_EDITOR_MAX_STEP_LABEL, IDC_EDITOR_MAX_STEP_SLIDER}}};
  // Neighbours that their templates place edge to edge, at the DPIs where they overlap (as wine draws them): Windows
  // rounds a control's place and its size to pixels each on its own, so at 150 % and 175 % the one can end a pixel
  // inside the other. A value box and its unit label keep a gap that no such rounding closes, and are not here.
  static inline const std::map<int, KnownOverlaps> roundedIntoEachOther = {
      {144,
       {{{IDC_HEADER_LEARN_SOURCE_FILTER, IDC_HEADER_CLEAR_SOURCE_FILTER},
         {IDC_HEADER_LEARN_TARGET_FILTER, IDC_HEADER_CLEAR_TARGET_FILTER}},
        {{IDC_ROW_EDIT, IDC_ROW_DUPLICATE}, {IDC_ROW_LEARN_SOURCE, IDC_ROW_LEARN_TARGET}},
        {{IDC_EDITOR_PARAMETER_LABEL, IDC_EDITOR_PARAMETER},
         {IDC_EDITOR_MAX_SOURCE_LABEL, IDC_EDITOR_MAX_SOURCE_SLIDER},
         {IDC_EDITOR_VALUE_SLIDER, IDC_EDITOR_VALUE_EDIT}}}},
      {168,
       {{{IDC_HEADER_LEARN_TARGET_FILTER, IDC_HEADER_CLEAR_TARGET_FILTER}},
        {},
        {{IDC_EDITOR_PARAMETER_LABEL, IDC_EDITOR_PARAMETER},
         {IDC_EDITOR_MIN_SOURCE_SLIDER, IDC_EDITOR_MIN_SOURCE_EDIT},
         {IDC_EDITOR_MAX_SOURCE_SLIDER, IDC_EDITOR_MAX_SOURCE_EDIT},
         {IDC_EDITOR_MIN_STEP_SLIDER, IDC_EDITOR_MIN_STEP_EDIT},
         {IDC_EDITOR_MAX_STEP_SLIDER, IDC_EDITOR_MAX_STEP_EDIT}}}}};
  static KnownOverlaps knownOverlapsAt(int dpi) {
    KnownOverlaps known = atEveryDpi;
    const auto rounded = roundedIntoEachOther.find(dpi);
    if (rounded != roundedIntoEachOther.end()) {
      known.header.insert(rounded->second.header.begin(), rounded->second.header.end());
      known.row.insert(rounded->second.row.begin(), rounded->second.row.end());
      known.editor.insert(rounded->second.editor.begin(), rounded->second.editor.end());
    }
    return known;
  }

  static int displayDpi() {
    const HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi;
  }

  // Notes each pair of shown controls of the dialog that overlap (group boxes frame others and are left out): a text
  // widened into a neighbour's place would otherwise fit only by painting over it.
  void checkNoOverlap(HWND dialog, const char* dialogName, const std::string& state, const IdPairs& known = {}) {
    std::vector<HeadlessWindow> shownControls;
    for (const HeadlessWindow& each : Headless_Walk(dialog)) {
      if (each.depth == 1 && each.visible && !(each.className == "Button" && hasStyle(each, BS_GROUPBOX))) {
        shownControls.push_back(each);
      }
    }
    for (std::size_t i = 0; i < shownControls.size(); ++i) {
      for (std::size_t j = i + 1; j < shownControls.size(); ++j) {
        RECT common{};
        const int first = shownControls[i].id;
        const int second = shownControls[j].id;
        if (IntersectRect(&common, &shownControls[i].windowRect, &shownControls[j].windowRect) &&
            known.count({first, second}) == 0 && known.count({second, first}) == 0) {
          std::ostringstream key;
          key << dialogName << " " << first << " overlaps " << second;
          faults.emplace(key.str(), state);
        }
      }
    }
  }

  // Shows the editor in every source type (a 14-bit one switched both ways), then in every target type with every
  // mode type: the code changes labels, units and check boxes per type, and shows and hides rows. `look` is called
  // in each, with a name for the state.
  template <typename Look>
  void showEveryEditorState(Look look) {
    ASSERT_NE(openMappingEditor(), nullptr);
    const std::vector<std::string> sourceTypes = itemsOf(IDC_EDITOR_SOURCE_TYPE);
    const std::vector<std::string> targetTypes = itemsOf(IDC_EDITOR_TARGET_TYPE);
    const std::vector<std::string> modeTypes = itemsOf(IDC_EDITOR_MODE_TYPE);
    ASSERT_FALSE(sourceTypes.empty());
    ASSERT_FALSE(targetTypes.empty());
    ASSERT_FALSE(modeTypes.empty());
    for (const std::string& sourceType : sourceTypes) {
      ASSERT_TRUE(pick(IDC_EDITOR_SOURCE_TYPE, sourceType));
      look("source " + sourceType);
      if (shown(IDC_EDITOR_SOURCE_14_BIT)) {
        ASSERT_TRUE(click(IDC_EDITOR_SOURCE_14_BIT));
        look("source " + sourceType + ", 14-bit switched");
        ASSERT_TRUE(click(IDC_EDITOR_SOURCE_14_BIT));
      }
    }
    ASSERT_TRUE(pick(IDC_EDITOR_SOURCE_TYPE, 0));
    for (const std::string& targetType : targetTypes) {
      ASSERT_TRUE(pick(IDC_EDITOR_TARGET_TYPE, targetType));
      if (shown(IDC_EDITOR_TRACK) && itemsOf(IDC_EDITOR_TRACK).size() > 1) {
        ASSERT_TRUE(pick(IDC_EDITOR_TRACK, 1));  // a track (or an action), so the rows that need one fill in
      }
      for (const std::string& modeType : modeTypes) {
        ASSERT_TRUE(pick(IDC_EDITOR_MODE_TYPE, modeType));
        look("target " + targetType + ", mode " + modeType);
      }
    }
  }

  // The widest text a value box showed for a source or target type, with the room it had and where it was seen.
  struct Widest {
    std::string text;
    int width = -1;
    int room = 0;
    std::string state;
  };
  using BoxAndType = std::pair<int, std::string>;

  void noteValueText(int edit, const std::string& type, const std::string& text, const std::string& state) {
    const HWND box = control(editor(), edit);
    auto [measured, isNew] = widths.try_emplace({edit, text}, 0);
    if (isNew) {
      measured->second = textWidth(box, text);
    }
    Widest& widest = widestValues[{edit, type}];
    if (measured->second > widest.width) {
      widest = {text, measured->second, editRoom(box), state};
    }
  }

  // Sets the bound to every value its slider can set and measures the text shown then in each of the boxes.
  void sweep(const ValueBoxes& values, const std::string& type, const std::string& state) {
    for (const int box : values.boxes) {
      ASSERT_TRUE(shown(box)) << box << " (" << state << ")";
    }
    tessaron::Property<double>& bound = values.bound(*first().mode.get());
    std::set<std::string> seen;
    for (int position = 0; position <= 100; ++position) {
      bound.set(position / 100.0);
      const std::string text = shownText(values.boxes.front());
      if (seen.insert(text).second) {
        for (const int box : values.boxes) {
          noteValueText(box, type, text, state);
        }
      }
    }
  }

  // The value boxes cut for a source or target type not in `known`, one line each with the widest text.
  std::string cutValues() const {
    std::ostringstream text;
    for (const auto& [boxAndType, widest] : widestValues) {
      if (widest.width > widest.room) {
        text << "  editor " << boxAndType.first << " \"" << widest.text << "\": needs " << widest.width << " px, has "
             << widest.room << " (" << widest.state << ")\n";
      }
    }
    return text.str();
  }

  std::map<BoxAndType, Widest> widestValues;
  std::map<std::pair<int, std::string>, int> widths;  // of a text in a box, which stays

  // The controls cut or overlapping, one line each, with the first state each was seen in.
  std::string report() const {
    std::string text;
    for (const auto& [control, state] : faults) {
      text += "  " + control + " (" + state + ")\n";
    }
    return text;
  }

  std::map<std::string, std::string> faults;
};

TEST_F(TextFitTest, ThePluginWindowsTextsAreShownWhole) {
  openEditor();
  measureShown(header(), "header", {}, "open");
  measureShown(row(0), "row", {IDC_ROW_NAME, IDC_ROW_SOURCE_LABEL, IDC_ROW_TARGET_LABEL}, "a mapping shown");
  EXPECT_TRUE(faults.empty()) << "cut:\n" << report();
}

TEST_F(TextFitTest, TheMappingEditorsTextsAreShownWholeInEverySourceTargetAndModeType) {
  showEveryEditorState([this](const std::string& state) { measureShown(editor(), "editor", {}, state); });
  EXPECT_TRUE(faults.empty()) << "cut:\n" << report();
}

// The only check of this file that scripts/windows.sh also runs at 120, 144, 168 and 192 DPI. It names the DPI it
// set in TESSARON_EXPECTED_DPI: a prefix whose setting did not take would otherwise pass at 96 DPI unseen.
TEST_F(TextFitTest, NoShownControlOverlapsAnotherAtTheDisplaysDpi) {
  const int dpi = displayDpi();
  if (const char* expected = std::getenv("TESSARON_EXPECTED_DPI")) {
    ASSERT_EQ(dpi, std::atoi(expected)) << "the display's DPI is not the one the prefix was set to";
  }
  const KnownOverlaps known = knownOverlapsAt(dpi);
  const std::string at = " at " + std::to_string(dpi) + " DPI";
  openEditor();
  checkNoOverlap(header(), "header", "open" + at, known.header);
  checkNoOverlap(row(0), "row", "a mapping shown" + at, known.row);
  showEveryEditorState(
      [&](const std::string& state) { checkNoOverlap(editor(), "editor", state + at, known.editor); });
  EXPECT_TRUE(faults.empty()) << "overlapping" << at << ":\n" << report();
}

TEST_F(TextFitTest, EveryValueBoxShowsTheLongestTextOfItsRowWholeInEverySourceTargetAndModeType) {
  ASSERT_NE(openMappingEditor(), nullptr);
  ASSERT_TRUE(pick(IDC_EDITOR_MODE_TYPE, "Absolute"));
  for (const std::string& sourceType : itemsOf(IDC_EDITOR_SOURCE_TYPE)) {
    ASSERT_TRUE(pick(IDC_EDITOR_SOURCE_TYPE, sourceType));
    sweep(sourceValues, sourceType, "source " + sourceType);
    if (shown(IDC_EDITOR_SOURCE_14_BIT)) {
      ASSERT_TRUE(click(IDC_EDITOR_SOURCE_14_BIT));
      sweep(sourceValues, sourceType, "source " + sourceType + ", 14-bit");
      ASSERT_TRUE(click(IDC_EDITOR_SOURCE_14_BIT));
    }
  }
  ASSERT_TRUE(pick(IDC_EDITOR_SOURCE_TYPE, 0));
  for (const std::string& targetType : itemsOf(IDC_EDITOR_TARGET_TYPE)) {
    ASSERT_TRUE(pick(IDC_EDITOR_TARGET_TYPE, targetType));
    if (shown(IDC_EDITOR_TRACK) && itemsOf(IDC_EDITOR_TRACK).size() > 1) {
      ASSERT_TRUE(pick(IDC_EDITOR_TRACK, 1));
    }
    ASSERT_TRUE(pick(IDC_EDITOR_MODE_TYPE, "Absolute"));
    sweep(targetValues, targetType, "target " + targetType);
    sweep(jumps, targetType, "target " + targetType + ", absolute");
    // Step sizes count steps for an encoder on a discrete target; a knob's are differences.
    for (const char* character : {"Knob/Fader", "Encoder (type 1)"}) {
      ASSERT_TRUE(pick(IDC_EDITOR_SOURCE_CHARACTER, character));
      ASSERT_TRUE(pick(IDC_EDITOR_MODE_TYPE, "Relative (no feedback)"));
      sweep(stepSizes, targetType, "target " + targetType + ", relative, " + std::string(character));
    }
  }
  const std::string cut = cutValues();
  EXPECT_TRUE(cut.empty()) << "cut (the widest text of each box and type):\n" << cut;
}

}  // namespace
