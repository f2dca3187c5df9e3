#pragma once
// What every fuzz target shares: its entry (libFuzzer's, also called by the replay driver of the normal build) and
// the check that turns a broken promise into a crash the fuzzer keeps.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace tessaron::fuzz {

// Ends the process with the message when the condition does not hold: the fuzzer saves the input that did it.
inline void check(bool condition, const char* broken) {
  if (!condition) {
    std::fprintf(stderr, "Fuzz check failed: %s\n", broken);
    std::abort();
  }
}

}  // namespace tessaron::fuzz
