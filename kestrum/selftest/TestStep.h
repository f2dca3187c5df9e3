#pragma once

#include <functional>
#include <string>

#include "platform/rx/rx.h"

namespace kestrum {

// One named step of the self-test. The operation starts the step; it receives the runner's test-is-over stream
// (one true value when the step is over) and returns a stream whose first value is the step's result.
struct TestStep {
  std::string name;
  std::function<rx::Observable<bool>(rx::Observable<bool>)> operation;
};

}  // namespace kestrum
