#include "sim/program/EditorPicture.h"

#include "platform/painter/WindowPicture.h"

#include <stdexcept>

namespace sim {

void writeEditorPicture(std::ostream& out, Driver& reaper, VstHost& host, AEffect* instance,
                        const std::string& path) {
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
  reaper.runMainLoopCycle();
  try {
    painter::writeWindowPicture(window, path);
  } catch (const std::exception&) {
    reaper.closeFxWindow(track, fx);
    throw;
  }
  reaper.closeFxWindow(track, fx);
  out << "Wrote a picture of the played instance's editor to " << path << "\n";
}

}  // namespace sim
