#pragma once

#include "kestrum/SingleFxParameter.h"

namespace kestrum {

// Whether an FX is enabled (not bypassed), as something the user can touch.
class FxEnable final : public SingleFxParameter<FxEnable, ParameterType::FxEnable> {
 public:
  using SingleFxParameter::SingleFxParameter;
};

}  // namespace kestrum
