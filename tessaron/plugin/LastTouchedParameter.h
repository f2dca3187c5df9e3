#pragma once

#include <memory>

#include "kestrum/Parameter.h"
#include "tessaron/model/OwnGestureScope.h"

namespace tessaron {

// The parameter the user touched last in REAPER, for the learn action. It is the sole owner of what it holds: the
// host wrapper hands every touched parameter over to its one subscriber, this keeper.
//
// Main thread (where the wrapper reports touches and runs actions), so it needs no lock.
class LastTouchedParameter {
 public:
  // REAPER reports the parameter touched: it is kept, and the one kept before destroyed. A report made inside the
  // plug-in's own gesture ("Go there", the learn action's arming) is no touch of the user's and changes nothing.
  void touched(std::shared_ptr<kestrum::Parameter> parameter) {
    if (!OwnGestureScope::isOpen()) {
      parameter_ = std::move(parameter);
    }
  }
  // A copy of the kept parameter; null when nothing was touched yet.
  std::unique_ptr<kestrum::Parameter> clone() const { return parameter_ ? parameter_->clone() : nullptr; }

 private:
  std::shared_ptr<kestrum::Parameter> parameter_;
};

}  // namespace tessaron
