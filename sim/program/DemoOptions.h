#pragma once
// tessaron-sim's command line.

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace sim {

struct DemoOptions {
  // Only show the usage.
  bool help = false;
  std::string module;
  std::string project;
  // Where to add an instance of the plug-in; none: add one to track 1 only when the project brings no instance.
  std::optional<int> track;
  bool inputChain = false;
  std::string hostProduct;
  std::vector<std::string> withheld;
  std::string save;
  // A plug-in state (JSON file) handed to the played instance, and a controller script played into it.
  std::string state;
  std::string script;
  // Where to write a picture (PNG) of the played instance's editor, opened at the end of the run; empty: none.
  std::string editorPicture;
  // Which mapping's editor (1 for the first) to draw at the end of the run, and where; empty path: none.
  int mappingEditorNumber = 0;
  std::string mappingEditorPicture;
};

// A command line that cannot be run: the message says why; the caller shows it with the usage.
struct UsageError : std::invalid_argument {
  using std::invalid_argument::invalid_argument;
};

extern const char* const demoUsage;

// Throws UsageError.
DemoOptions parseDemoOptions(int argc, const char* const* argv);

}  // namespace sim
