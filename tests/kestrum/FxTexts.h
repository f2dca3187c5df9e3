#pragma once
// FX chunk texts as users and saved projects write them: indented, with a GUID of their own. They describe a
// ReaSynth whose parameter 5 (volume) shows "-6.00".

#include <string>

namespace fxtexts {

inline const std::string reaSynthGuid = "5FF5FB09-9102-4CBA-A3FB-3467BA1BFE5D";

inline const std::string reaSynthFxText =
    "BYPASS 0 0 0\n"
    "  <VST \"VSTi: ReaSynth (Cockos)\" reasynth.dll 0 \"\" 1919251321\n"
    "  eXNlcu9e7f4AAAAAAgAAAAEAAAAAAAAAAgAAAAAAAAA8AAAAAAAAAAAAEAA=\n"
    "  776t3g3wrd6mm8Q7F7fROgAAAAAAAAAAAAAAAM5NAD/pZ4g9AAAAAAAAAD8AAIA/AACAPwAAAD8AAAAA\n"
    "  AAAQAAAA\n"
    "  >\n"
    "  FLOATPOS 0 0 0 0\n"
    "  FXID {5FF5FB09-9102-4CBA-A3FB-3467BA1BFE5D}\n"
    "  WAK 0";

inline const std::string reaSynthTagText =
    "<VST \"VSTi: ReaSynth (Cockos)\" reasynth.dll 0 \"\" 1919251321\n"
    "  eXNlcu9e7f4AAAAAAgAAAAEAAAAAAAAAAgAAAAAAAAA8AAAAAAAAAAAAEAA=\n"
    "  776t3g3wrd6mm8Q7F7fROgAAAAAAAAAAAAAAAM5NAD/pZ4g9AAAAAAAAAD8AAIA/AACAPwAAAD8AAAAA\n"
    "  AAAQAAAA\n"
    "  >";

inline const std::string reaSynthStateText =
    "eXNlcu9e7f4AAAAAAgAAAAEAAAAAAAAAAgAAAAAAAAA8AAAAAAAAAAAAEAA=\n"
    "  776t3g3wrd6mm8Q7F7fROgAAAAAAAAAAAAAAAM5NAD/pZ4g9AAAAAAAAAD8AAIA/AACAPwAAAD8AAAAA\n"
    "  AAAQAAAA";

// A whole chain block with two ReaSynths (GUIDs ...FE5D and ...FEAA) for the chain with that tag.
inline std::string twoReaSynthChainBlock(const std::string& tag) {
  auto fx = [](const std::string& guid) {
    return "  BYPASS 0 0 0\n  " + reaSynthTagText + "\n  FLOATPOS 0 0 0 0\n  FXID {" + guid + "}\n  WAK 0\n";
  };
  return "<" + tag + "\n  SHOW 0\n  LASTSEL 0\n  DOCKED 0\n" + fx("5FF5FB09-9102-4CBA-A3FB-3467BA1BFE5D") +
         fx("5FF5FB09-9102-4CBA-A3FB-3467BA1BFEAA") + "  >";
}

}  // namespace fxtexts
