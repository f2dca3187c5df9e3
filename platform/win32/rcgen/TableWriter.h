#pragma once
// The C++ source that holds a script's dialogs as HeadlessDialogTemplate tables and registers them with the module
// it is compiled into.

#include "platform/win32/rcgen/ResourceScript.h"

#include <string>
#include <vector>

namespace rcgen {

std::string tableSource(const std::vector<DialogResource>& dialogs, const std::string& scriptName);

}  // namespace rcgen
