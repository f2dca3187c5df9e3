#pragma once
// tessaron-sim's picture of a plug-in editor.

#include "platform/vst/vst.h"
#include "sim/Driver.h"
#include "sim/VstHost.h"

#include <ostream>
#include <string>

namespace sim {

// Opens the instance's editor as the user does (its FX's floating window), lets one main-loop cycle run, writes a
// picture of the window as a PNG file at `path`, closes the window again and says so on `out`. Throws
// std::runtime_error when the instance sits in no FX chain, shows no editor, or the picture cannot be written.
// Main thread.
void writeEditorPicture(std::ostream& out, Driver& reaper, VstHost& host, AEffect* instance, const std::string& path);

}  // namespace sim
