/*
 * Walks the arguments once, left to right, and fills a plain options record; options may come in
 * any order, and those with a value take it from the next argument. Only the form is checked here:
 * whether the files can be read or the track exists shows when the session runs. A bad command
 * line ends in a UsageError.
 */
#include "sim/program/DemoOptions.h"

namespace sim {

const char* const demoUsage =
    "usage: tessaron-sim --help\n"
    "       tessaron-sim --module <module file> --project <project file> [--track <n>] [--input-chain]\n"
    "                    [--host-product <text>] [--withhold <REAPER function>] [--save <project file>]\n"
    "                    [--state <state file>] [--script <controller script>] [--editor <picture file>]\n"
    "                    [--mapping-editor <n> <picture file>]\n"
    "\n"
    "Boots the simulated REAPER on the project, loads the plug-in module and shows the tracks and each instance's\n"
    "start-up. The played instance is the one added with --track (to track n's FX chain, or its input chain with\n"
    "--input-chain), else the first one the project brings; a project without instance gets one on track 1.\n"
    "  --state <file>    a plug-in state (JSON, as the plug-in saves it) handed to the played instance through the\n"
    "                    VST state chunk, as REAPER does when it opens a project; the MIDI devices it names\n"
    "                    (control, feedback and source input devices) are set up in REAPER\n"
    "  --script <file>   a controller script played into REAPER in simulated time, at REAPER's pace (a script of\n"
    "                    five seconds takes about five); prints the timeline (MIDI in, what changed in REAPER, MIDI\n"
    "                    out of the plug-in and to REAPER's output devices), then the state the plug-in saves\n"
    "  --save <file>     writes the project as it is at the end\n"
    "  --editor <file>   at the end, opens the played instance's editor in its floating window (as the FX window's\n"
    "                    \"show\" does) and writes a picture of that window as a PNG file (on Windows: a BMP\n"
    "                    file of the window as Windows drew it)\n"
    "  --mapping-editor <n> <file>\n"
    "                    at the end, opens the editor of the played instance's mapping n (1 for the first) from\n"
    "                    its row in the mapping list and writes a picture of the mapping editor as a PNG file\n"
    "                    (on Windows: a BMP file)\n"
    "\n";

namespace {

// stoi stops quietly at the first character it can't use, so the used length is compared: "3x"
// uses 1 of 2 characters and is refused. The catch turns that, a non-number and an out-of-range
// number into one message.
int positiveNumber(const std::string& option, const std::string& number) {
  try {
    size_t used = 0;
    const int parsed = std::stoi(number, &used);
    if (used != number.size() || parsed < 1) throw std::invalid_argument(number);
    return parsed;
  } catch (const std::exception&) {
    throw UsageError(option + " needs a number from 1 on, not \"" + number + "\"");
  }
}

}  // namespace

DemoOptions parseDemoOptions(int argc, const char* const* argv) {
  DemoOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    // Moves i on to the value, so the loop's own increment then passes it by. The next argument is
    // taken as it stands, even when it starts with dashes.
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) throw UsageError(option + " needs a value");
      return argv[++i];
    };
    if (option == "--help" || option == "-h") {
      options.help = true;
      // Returns before the check for needed options, so help works alone; arguments after it
      // aren't read.
      return options;
    } else if (option == "--module") {
      options.module = value();
    } else if (option == "--project") {
      options.project = value();
    } else if (option == "--track") {
      // Read outside the try, so that a missing value keeps its own message. Zero and negative
      // numbers pass here; playedInstance refuses them when it checks the project's track count.
      const std::string number = value();
      try {
        size_t used = 0;
        options.track = std::stoi(number, &used);
        if (used != number.size()) throw std::invalid_argument(number);
      } catch (const std::exception&) {
        throw UsageError("--track needs a track number, not \"" + number + "\"");
      }
    } else if (option == "--input-chain") {
      options.inputChain = true;
    } else if (option == "--host-product") {
      options.hostProduct = value();
    } else if (option == "--withhold") {
      // Can be given several times, each adding a name; for options that hold a single value the
      // last one wins.
      options.withheld.push_back(value());
    } else if (option == "--save") {
      options.save = value();
    } else if (option == "--state") {
      options.state = value();
    } else if (option == "--script") {
      options.script = value();
    } else if (option == "--editor") {
      options.editorPicture = value();
    } else if (option == "--mapping-editor") {
      // Takes two arguments, so the order of the calls matters: "--mapping-editor 2 a.png" gives
      // the number 2, then the path.
      const std::string number = value();
      options.mappingEditorNumber = positiveNumber(option, number);
      options.mappingEditorPicture = value();
    } else {
      throw UsageError("unknown option " + option);
    }
  }
  // Checked after the loop because either option may come last.
  if (options.module.empty() || options.project.empty()) throw UsageError("--module and --project are needed");
  return options;
}

}  // namespace sim
