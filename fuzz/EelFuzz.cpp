// An EEL text as a user types it into a mapping's transformation: compiled in a machine with the variables "x" and
// "y", then run on a few values as a mapping runs it, one run per value.
//
// Checks: a compile error points into the text; every run ends (libFuzzer's timeout catches one that does not:
// scripts/fuzz gives each input a second, where a run is capped at well under a millisecond's worth of
// instructions).
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string_view>

#include "fuzz/FuzzTarget.h"
#include "platform/eel/eel.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Longer texts only fail the compiler's size limit.
  if (size > 64 * 1024) {
    return -1;
  }
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  eel::Vm vm;
  double* const x = vm.registerVariable("x");
  double* const y = vm.registerVariable("y");
  eel::CompileError error;
  const std::unique_ptr<eel::Program> program = vm.compile(text, &error);
  if (!program) {
    tessaron::fuzz::check(error.offset <= size && error.line >= 1 && error.column >= 1 && !error.message.empty(),
                          "a compile error points outside the text or says nothing");
    return 0;
  }
  for (const double value : {0.0, 0.5, 1.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
    *x = value;
    *y = value;
    vm.execute(*program);
  }
  return 0;
}
