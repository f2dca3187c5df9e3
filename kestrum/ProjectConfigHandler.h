#pragma once

#include <functional>

#include "platform/reaper/reaper.h"

namespace kestrum {

// Reads and writes extension lines of REAPER project files (and undo states). All three callables are required.
// Called by REAPER on its main thread.
struct ProjectConfigHandler {
  // (line, context, isUndo, registration) -> true when the handler consumed the line.
  std::function<bool(const char*, ProjectStateContext*, bool, project_config_extension_t*)> processLine;
  // (isUndo, registration): a project state is about to be loaded.
  std::function<void(bool, project_config_extension_t*)> beginLoad;
  // (context, isUndo, registration): write the handler's lines.
  std::function<void(ProjectStateContext*, bool, project_config_extension_t*)> save;
};

}  // namespace kestrum
