#pragma once

#include <cstddef>
#include <string>

namespace eel {

// Why a text did not compile and where: the place of the first offending character (or the end of the text).
struct CompileError {
  std::string message;
  std::size_t offset = 0;  // in bytes from the start of the text
  std::size_t line = 1;    // 1-based; lines end with '\n' (a "\r\n" break counts once)
  std::size_t column = 1;  // 1-based, in bytes from the start of the line
};

}  // namespace eel
