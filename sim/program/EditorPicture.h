#pragma once
// tessaron-sim's picture of a plug-in editor.

#include "platform/vst/vst.h"
#include "sim/Driver.h"
#include "sim/VstHost.h"

#include <ostream>
#include <string>

namespace sim {

// Opens the instance's editor as the user does (its FX's floating window), lets one main-loop cycle run, writes a
// picture of the window as a PNG file (on Windows a BMP file) at `path`, closes the window again and says so on
// `out`. Throws std::runtime_error when the instance sits in no FX chain, shows no editor, or the picture cannot be
// written. Main thread.
void writeEditorPicture(std::ostream& out, Driver& reaper, VstHost& host, AEffect* instance, const std::string& path);

// Opens the instance's editor as above, then the editor of its mapping `number` (1 for the first) as the user does:
// the mapping list scrolled with the mouse wheel until the mapping shows, then its row's "Edit". Writes a picture of
// the mapping editor's window as a PNG file (on Windows a BMP file) at `path`, closes both windows and says so on
// `out`. Throws std::runtime_error when the editor cannot be shown, the instance has no such mapping, or the picture
// cannot be written. Main thread.
void writeMappingEditorPicture(std::ostream& out, Driver& reaper, VstHost& host, AEffect* instance, int number,
                               const std::string& path);

}  // namespace sim
