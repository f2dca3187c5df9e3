#pragma once

#include <cstddef>
#include <cstdint>

namespace eel {

// User text runs on the host's main thread, for every value, so every run must end quickly whatever the text says:
// a run executes at most this many instructions (about a millisecond). A text whose code alone is longer does not
// compile ("program too large"); the rest of the cap is what all loops of one run share, each round charged the size
// of its loop body. A loop the run cannot afford simply stops, and the run goes on after it.
constexpr std::uint64_t maxRunInstructions = 200000;

// Parentheses, assignments, conditional branches and powers nest by recursion while compiling; deeper texts do not
// compile, so no text can exhaust the thread's stack.
constexpr std::size_t maxNesting = 256;

constexpr std::size_t maxIdentifierLength = 127;

}  // namespace eel
