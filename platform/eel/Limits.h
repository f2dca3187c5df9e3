#pragma once

#include <cstddef>
#include <cstdint>

namespace eel {

// User text runs on the host's main thread, so every run must end quickly whatever the text says. All loops of one
// run share these budgets; a loop that would exceed either simply stops, without any error.
constexpr std::uint64_t maxLoopIterations = 1u << 20;
// Each iteration is charged the size of its loop body in instructions, so a loop over a huge body stops long before
// it has made maxLoopIterations rounds.
constexpr std::uint64_t maxLoopWork = 1u << 24;

// Parentheses, assignments, conditional branches and powers nest by recursion while compiling; deeper texts do not
// compile, so no text can exhaust the thread's stack.
constexpr std::size_t maxNesting = 256;

constexpr std::size_t maxIdentifierLength = 127;

}  // namespace eel
