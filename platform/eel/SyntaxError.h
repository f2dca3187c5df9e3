#pragma once

#include <cstddef>
#include <string>

namespace eel {

// Thrown inside the compiler only; the machine turns it into "no program" and a CompileError.
struct SyntaxError {
  std::string message;
  std::size_t offset;
};

}  // namespace eel
