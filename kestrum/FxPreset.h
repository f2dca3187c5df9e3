#pragma once

#include "kestrum/SingleFxParameter.h"

namespace kestrum {

// The preset of an FX, as something the user can touch.
class FxPreset final : public SingleFxParameter<FxPreset, ParameterType::FxPreset> {
 public:
  using SingleFxParameter::SingleFxParameter;
};

}  // namespace kestrum
