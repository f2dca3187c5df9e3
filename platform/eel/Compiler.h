#pragma once

#include "platform/eel/Instruction.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace eel {

// Code for the stack machine, with variables still named by slot; the machine binds them to its storage.
struct CompiledCode {
  std::vector<Instruction> code;
  std::vector<std::string> variables;  // slot -> lower-case name
  std::size_t stackSize = 0;           // the most values the code ever holds at once
};

// Parses a whole text and generates its code. Throws SyntaxError.
CompiledCode compileText(std::string_view text);

}  // namespace eel
