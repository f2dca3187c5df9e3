#pragma once
// Holds every target's link list against the layer table. Any thread.

#include <string>
#include <vector>

#include "layering/LayerTable.h"

namespace layering {

// `linkLists` holds one line per target, as the build writes it at generate time:
//   <target> <folder it is defined in, from the repository root> <linked target or library>...
// One message per target no layer holds, per link its layer may not use and per link the table does not know, naming
// the target, the link and the rule; empty when everything keeps to the table.
std::vector<std::string> checkLinks(const LayerTable& table, const std::string& linkLists);

}  // namespace layering
