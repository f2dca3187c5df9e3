#pragma once
// The C preprocessor part of a resource script, as far as scripts and their id headers use it: comments,
// #include ("file" next to the including file or in the include folders; <header> for the system headers the
// compiler knows), object-like #define and #undef, #if/#ifdef/#ifndef/#elif/#else/#endif, #pragma (ignored) and
// #error. Names are not replaced in the text: the parser looks them up when it reads a value.

#include "platform/win32/rcgen/Symbols.h"

#include <string>
#include <vector>

namespace rcgen {

struct Line {
  std::string text;
  Place place;
};

class Preprocessor {
 public:
  Preprocessor(Symbols& symbols, std::vector<std::string> includeFolders);
  // The script's lines that remain, without comments, directives and excluded parts; blank lines left out.
  std::vector<Line> run(const std::string& file);
  // Every file read, the script first: what the output depends on.
  const std::vector<std::string>& filesRead() const { return filesRead_; }

 private:
  struct Condition {
    bool active;       // lines are kept
    bool taken;        // some branch of this #if was active
    bool outerActive;  // the enclosing part is active
  };

  void readFile(const std::string& path, const Place& includedFrom, std::vector<Line>& lines, int depth);
  void directive(const std::string& text, const Place& place, const std::string& folder, std::vector<Line>& lines,
                 int depth);
  void include(const std::string& argument, const Place& place, const std::string& folder, std::vector<Line>& lines,
               int depth);
  bool condition(const std::vector<Token>& tokens, const Place& place) const;
  bool active() const;

  Symbols& symbols_;
  std::vector<std::string> includeFolders_;
  std::vector<std::string> filesRead_;
  std::vector<Condition> conditions_;
};

}  // namespace rcgen
