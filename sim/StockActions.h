#pragma once
// The stock actions of REAPER's main section that the system and its tests use, with their effects.

#include "sim/Actions.h"

#include <vector>

namespace sim {

std::vector<StockAction> stockActions();

}  // namespace sim
