#pragma once

#include "platform/iplug/ByteChunk.h"

#include <string>

// One preset slot (a VST program): a name and the plug-in state captured into it. Slots start uncaptured.
struct IPreset {
  std::string name;
  ByteChunk chunk;  // the plug-in's state as its state-save call wrote it, without the framework's header
  bool isCaptured = false;
};
