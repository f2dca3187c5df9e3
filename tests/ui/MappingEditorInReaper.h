#pragma once
// Test fixture: the editor of one mapping, opened as a user opens it (the plug-in window, then a row's "Edit") and
// driven through the headless Win32's driver, on an instance in the simulated REAPER.

#include <memory>
#include <string>
#include <vector>

#include "platform/painter/WindowPicture.h"
#include "tessaron/model/Mapping.h"
#include "tests/ui/EditorInReaper.h"

class MappingEditorInReaper : public EditorInReaper {
 protected:
  std::shared_ptr<tessaron::Mapping> mapping(int index) {
    return instance().mappings().at(static_cast<std::size_t>(index));
  }
  tessaron::Mapping& first() { return *mapping(0); }

  // The plug-in window, then the "Edit" of the row (the list at its top); the mapping editor that opened.
  HWND openMappingEditor(int rowIndex = 0) {
    if (pluginWindow() == nullptr) {
      openEditor();
    }
    EXPECT_TRUE(Headless_Click(control(row(rowIndex), IDC_ROW_EDIT)));
    return editor();
  }
  // The one mapping editor open (null when none or several are).
  static HWND editor() { return only(Headless_Dialogs(IDD_MAPPING_EDITOR, GetMainHwnd())); }
  static std::vector<HWND> editors() { return Headless_Dialogs(IDD_MAPPING_EDITOR, GetMainHwnd()); }

  // A user's actions on the open editor's controls.
  static bool click(int id) { return Headless_Click(control(editor(), id)); }
  static bool pick(int id, const std::string& item) { return Headless_PickComboItem(control(editor(), id), item); }
  static bool pick(int id, int index) { return Headless_PickComboItem(control(editor(), id), index); }
  static bool type(int id, const std::string& text) { return Headless_Type(control(editor(), id), text); }
  static bool drag(int id, const std::vector<int>& positions) {
    return Headless_DragTrackBar(control(editor(), id), positions);
  }

  // What the user sees there.
  static std::string shownText(int id) { return text(editor(), id); }
  static bool shown(int id) { return visible(control(editor(), id)); }
  static bool ticked(int id) { return checked(editor(), id); }
  static std::string selected(int id) {
    const HeadlessComboBox box = Headless_ComboBox(control(editor(), id));
    return box.selection < 0 ? "" : box.items[static_cast<std::size_t>(box.selection)].text;
  }
  static std::vector<std::string> itemsOf(int id) { return items(editor(), id); }
  static int sliderPosition(int id) { return Headless_TrackBar(control(editor(), id)).position; }
  // The visible ones of the ids, in the order given.
  static std::vector<int> shownOf(const std::vector<int>& ids) {
    std::vector<int> result;
    for (int id : ids) {
      if (shown(id)) {
        result.push_back(id);
      }
    }
    return result;
  }

  // Writes the open editor's picture for a person to look at, in the tests' temporary folder (a PNG file; on Windows
  // the BMP file of the window as Windows drew it).
  static void writePicture(const std::string& name) {
#ifdef _WIN32
    const char* extension = ".bmp";
#else
    const char* extension = ".png";
#endif
    painter::writeWindowPicture(editor(), ::testing::TempDir() + "mapping-editor-" + name + extension);
  }
};
