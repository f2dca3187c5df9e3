/*
 * Compiles texts into programs that work directly on this machine's doubles, and runs them.
 * compileText names each variable by a slot number; compile then replaces the slot with the
 * address from registerVariable, so programs and outside callers share one storage. Syntax errors
 * are caught here and turned into a line and column.
 */
#include "platform/eel/Vm.h"

#include "platform/eel/Compiler.h"
#include "platform/eel/SyntaxError.h"

#include <algorithm>

namespace eel {
namespace {

std::string lowerCase(std::string_view text) {
  std::string result(text);
  std::transform(result.begin(), result.end(), result.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  return result;
}

CompileError locate(std::string_view text, const SyntaxError& error) {
  CompileError result;
  result.message = error.message;
  result.offset = std::min(error.offset, text.size());
  const std::string_view before = text.substr(0, result.offset);
  result.line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
  const std::size_t lineStart = before.rfind('\n');
  result.column = 1 + result.offset - (lineStart == std::string_view::npos ? 0 : lineStart + 1);
  return result;
}

}  // namespace

Vm::Vm() = default;

Vm::~Vm() = default;

double* Vm::registerVariable(std::string_view name) {
  auto [entry, added] = variables_.emplace(lowerCase(name), nullptr);
  if (added) {
    entry->second = &values_.emplace_back(0.0);
  }
  return entry->second;
}

std::unique_ptr<Program> Vm::compile(std::string_view text, CompileError* error) {
  CompiledCode compiled;
  try {
    compiled = compileText(text);
  } catch (const SyntaxError& syntaxError) {
    if (error) {
      *error = locate(text, syntaxError);
    }
    return nullptr;
  }
  // Addresses are bound only after compileText has returned, so a syntax error leaves the variable
  // table untouched.
  for (Instruction& instruction : compiled.code) {
    if (instruction.op == Op::PushVariable || instruction.op == Op::Store) {
      instruction.variable = registerVariable(compiled.variables[instruction.slot]);
    }
  }
  return std::unique_ptr<Program>(new Program(*this, std::move(compiled.code), compiled.stackSize));
}

bool Vm::execute(const Program& program) {
  return &program.owner_ != this || program.run();
}

}  // namespace eel
