/*
 * Draws a plug-in instance's editor, or the editor of one of its mappings, into a picture file by
 * driving the windows as a user would. Both entry points go through one helper that opens the FX's
 * floating window, hands it to a callback and closes it again, also when the callback throws a
 * standard exception. For a mapping, the callback first scrolls the list and clicks the row's
 * button, then pictures the window that opened. The success line is written after the windows are
 * closed, so a failure prints none.
 */
#include "sim/program/EditorPicture.h"

#include "platform/painter/WindowPicture.h"
#include "platform/win32/headless.h"
#include "tessaron/ui/Resources.h"

#include <functional>
#include <stdexcept>

namespace sim {

namespace {

// Shows the instance's editor in its FX's floating window while `use` runs with that window, then closes it.
void withEditorShown(Driver& reaper, VstHost& host, AEffect* instance, const std::function<void(HWND)>& use) {
  MediaTrack* track = nullptr;
  int fx = -1;
  if (!host.locate(instance, track, fx)) {
    throw std::runtime_error("the played instance sits in no FX chain: its editor cannot be shown");
  }
  const HWND window = reaper.showFxWindow(track, fx);
  if (!host.editorWindow(instance)) {
    reaper.closeFxWindow(track, fx);
    throw std::runtime_error("the played instance shows no editor");
  }
  // This cycle runs before the callback, so window work left to the main loop can happen before
  // the picture is taken.
  reaper.runMainLoopCycle();
  try {
    use(window);
  } catch (const std::exception&) {
    reaper.closeFxWindow(track, fx);
    throw;
  }
  reaper.closeFxWindow(track, fx);
}

// The dialog made from the template inside the window.
HWND dialogInside(HWND window, int templateId) {
  for (const HeadlessWindow& each : Headless_Walk(window)) {
    if (Headless_TemplateId(each.handle) == templateId) {
      return each.handle;
    }
  }
  return nullptr;
}

// Scrolls the mapping list with the wheel until the mapping shows and clicks its row's "Edit"; returns the editor.
HWND openMappingEditor(HWND pluginWindow, int number) {
  const HWND list = dialogInside(pluginWindow, IDD_MAPPING_LIST);
  if (list == nullptr) {
    throw std::runtime_error("the editor shows no mapping list");
  }
  // Reaching mapping n takes up to n - 1 notches; a list that cannot scroll further ends the loop
  // early, and the row index below makes up the rest.
  for (int row = 1; row < number; ++row) {
    if (!Headless_Wheel(list, -WHEEL_DELTA)) {
      break;
    }
  }
  // Rows scrolled off the top, 0 without a bar. For mapping 5 with the list stopped at position 3,
  // row is 5 - 1 - 3 = 1, the second row dialog.
  const int scrolled = Headless_ScrollBar(list).shown ? Headless_ScrollBar(list).position : 0;
  const std::vector<HWND> rows = Headless_Dialogs(IDD_MAPPING_ROW, list);
  const int row = number - 1 - scrolled;
  if (number < 1 || row < 0 || row >= static_cast<int>(rows.size()) ||
      !Headless_Click(GetDlgItem(rows[static_cast<std::size_t>(row)], IDC_ROW_EDIT))) {
    throw std::runtime_error("the played instance has no mapping " + std::to_string(number));
  }
  const std::vector<HWND> editors = Headless_Dialogs(IDD_MAPPING_EDITOR);
  if (editors.empty()) {
    throw std::runtime_error("mapping " + std::to_string(number) + " shows no editor");
  }
  return editors.back();
}

}  // namespace

void writeEditorPicture(std::ostream& out, Driver& reaper, VstHost& host, AEffect* instance,
                        const std::string& path) {
  withEditorShown(reaper, host, instance, [&path](HWND window) { painter::writeWindowPicture(window, path); });
  out << "Wrote a picture of the played instance's editor to " << path << "\n";
}

void writeMappingEditorPicture(std::ostream& out, Driver& reaper, VstHost& host, AEffect* instance, int number,
                               const std::string& path) {
  withEditorShown(reaper, host, instance, [&](HWND window) {
    const HWND editor = openMappingEditor(window, number);
    reaper.runMainLoopCycle();
    // Run on both paths below, so the mapping editor is closed before the helper closes the FX
    // window.
    const auto closeEditor = [editor] { (void)Headless_Click(GetDlgItem(editor, IDC_EDITOR_OK)); };
    try {
      painter::writeWindowPicture(editor, path);
    } catch (const std::exception&) {
      closeEditor();
      throw;
    }
    closeEditor();
  });
  out << "Wrote a picture of the editor of mapping " << number << " to " << path << "\n";
}

}  // namespace sim
