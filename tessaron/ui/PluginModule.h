#pragma once

#include "platform/win32/win32.h"

namespace tessaron {

// The module (DLL) that holds this code and the editor's dialog templates. Any thread.
HINSTANCE pluginModuleHandle();

}  // namespace tessaron
