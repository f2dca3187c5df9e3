#pragma once

#include "kestrum/MasterParameter.h"

namespace kestrum {

// The master tempo, as something the user can touch.
class MasterTempo final : public MasterParameter<MasterTempo, ParameterType::MasterTempo> {};

}  // namespace kestrum
