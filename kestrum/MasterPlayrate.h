#pragma once

#include "kestrum/MasterParameter.h"

namespace kestrum {

// The master play rate, as something the user can touch.
class MasterPlayrate final : public MasterParameter<MasterPlayrate, ParameterType::MasterPlayrate> {};

}  // namespace kestrum
