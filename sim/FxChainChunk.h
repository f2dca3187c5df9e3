#pragma once
// A track's FX chain in the track chunk: the block "<FXCHAIN" (normal chain) or "<FXCHAIN_REC" (input chain) with
// its header lines and one block per FX:
//   BYPASS 0 0 0            (1 as the first number when the FX is bypassed)
//   <tag line>              (the plug-in's tag line)
//   state lines             (base64 for a VST, slider values for a JS)
//   >
//   FLOATPOS 0 0 0 0
//   FXID {GUID}
//   WAK 0
// Written unindented, one item per line; read tolerantly.

#include "sim/SimFx.h"

#include <string>
#include <vector>

namespace sim {

// The block's lines; none for an empty chain (REAPER writes no block then).
std::vector<std::string> writeFxChainBlock(const SimFxChain& chain, bool isInput);

// Reads a block's lines (trimmed, without empty lines; the first is the tag line, the last the closing ">") into a
// new chain. FX take their GUIDs from their FXID lines (a new one when there is none), their plug-in from the tag
// line, their values from the state lines (defaults where the state does not fit) and their enabled state from the
// BYPASS line. An FX that is the same instance as one of `before` keeps its window and preset.
SimFxChain readFxChainBlock(const std::vector<std::string>& lines, const SimFxChain& before);

}  // namespace sim
