#pragma once
// The names a resource script can use: those of the system headers it includes, and its own #defines.

#include "platform/win32/rcgen/Tokens.h"

#include <map>
#include <string>
#include <vector>

namespace rcgen {

class Symbols {
 public:
  Symbols();
  // Makes the names of a system header available; false for a header this compiler does not know.
  bool includeSystemHeader(const std::string& header);
  void define(const std::string& name, std::vector<Token> body);
  void undefine(const std::string& name);
  bool isDefined(const std::string& name) const;
  // The replacement of a name; null when it is not defined.
  const std::vector<Token>* lookUp(const std::string& name) const;

 private:
  std::map<std::string, std::vector<Token>> macros_;
};

}  // namespace rcgen
