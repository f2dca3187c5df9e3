#pragma once

#include <string>

#include "zorvantic/StartupStatus.h"

namespace zorvantic {

// The message box that tells the user why the plug-in does not work in this host: its caption and its text (lines
// separated by "\n"); both empty for Ok. Any thread.
struct StartupMessage {
  std::string caption;
  std::string text;
};

StartupMessage startupMessage(StartupStatus status, const std::string& productName,
                              const std::string& minimumReaperVersion);

}  // namespace zorvantic
