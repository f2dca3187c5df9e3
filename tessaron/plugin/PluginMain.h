#pragma once

#include "platform/vst/vst.h"

namespace tessaron {

// What the module's VST entry points (VSTPluginMain and main) do: create one instance with the host callback and
// hand its effect record to the host. Instance creation is serialised by a process-wide recursive mutex, so the
// registry and the process-wide set-up change one instance at a time. Test binaries call it through a
// VstPluginMainProc, as a host calls the module's export. Nothing escapes into the host: a construction that fails
// gives null (no effect), told on the standard error stream and on REAPER's console. The host's creating thread.
AEffect* createPluginEffect(audioMasterCallback hostCallback);

}  // namespace tessaron
