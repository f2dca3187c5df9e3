/*
 * Turns a script and the files it includes into one flat list of logical lines, filling the shared
 * symbol table on the way. Each file is stripped of comments first, then split into lines;
 * directives are carried out at once and other lines are kept while the current condition is
 * active. Includes recurse into the same line list and the same condition stack, so definitions
 * and conditions carry over into an included file. Definitions take effect in reading order, which
 * later conditions depend on.
 */
#include "platform/win32/rcgen/Preprocessor.h"

#include "platform/win32/rcgen/Expressions.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace rcgen {

namespace {

// Comments out, strings kept whole, line breaks kept so that places stay right.
std::string withoutComments(const std::string& text) {
  std::string result;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      result += c;
      // The escaped character is copied together with its backslash, so \" does not end the string
      // and a // after it is still text.
      if (c == '\\' && i + 1 < text.size()) {
        result += text[++i];
      } else if (c == '"' || c == '\n') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
      result += c;
    } else if (text.compare(i, 2, "//") == 0) {
      while (i < text.size() && text[i] != '\n') {
        ++i;
      }
      // Steps back so that the loop's own increment lands on the line break, which is then copied
      // like any other character.
      --i;
    } else if (text.compare(i, 2, "/*") == 0) {
      i += 2;
      while (i < text.size() && text.compare(i, 2, "*/") != 0) {
        if (text[i] == '\n') {
          result += '\n';
        }
        ++i;
      }
      result += ' ';
      // Together with the loop's increment this passes both characters of the closing mark.
      ++i;
    } else {
      result += c;
    }
  }
  return result;
}

std::string trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) {
    return "";
  }
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// Skips blanks, then takes letters, digits and underscores. The position is left right behind the
// word, so callers can look at the very next character; the result is empty if no word starts
// there.
std::string wordAt(const std::string& text, std::size_t& at) {
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) {
    ++at;
  }
  const std::size_t start = at;
  while (at < text.size() && (std::isalnum(static_cast<unsigned char>(text[at])) != 0 || text[at] == '_')) {
    ++at;
  }
  return text.substr(start, at - start);
}

}  // namespace

Preprocessor::Preprocessor(Symbols& symbols, std::vector<std::string> includeFolders)
    : symbols_(symbols), includeFolders_(std::move(includeFolders)) {}

std::vector<Line> Preprocessor::run(const std::string& file) {
  std::vector<Line> lines;
  readFile(file, Place{"<command line>", 0}, lines, 0);
  if (!conditions_.empty()) {
    throw ScriptError(Place{file, 0}, "#if without #endif");
  }
  return lines;
}

bool Preprocessor::active() const {
  return conditions_.empty() || conditions_.back().active;
}

void Preprocessor::readFile(const std::string& path, const Place& includedFrom, std::vector<Line>& lines,
                            int depth) {
  // A file that includes itself without a guard would otherwise recurse until the stack is
  // exhausted.
  if (depth > 32) {
    throw ScriptError(includedFrom, "includes nest too deep");
  }
  std::ifstream stream(path, std::ios::binary);
  if (!stream) {
    throw ScriptError(includedFrom, "cannot read " + path);
  }
  filesRead_.push_back(path);
  std::ostringstream content;
  content << stream.rdbuf();
  std::istringstream text(withoutComments(content.str()));
  const std::string folder = std::filesystem::path(path).parent_path().string();
  // Conditions opened by the including files are already on the stack, so the file is checked
  // against this count and not against zero.
  const std::size_t conditionsBefore = conditions_.size();
  std::string physical;
  int number = 0;
  while (std::getline(text, physical)) {
    const Place place{path, ++number};
    std::string logical = physical;
    // A backslash at the end continues the line.
    while (!logical.empty() && trimmed(logical).back() == '\\' && std::getline(text, physical)) {
      logical = trimmed(logical);
      logical.pop_back();
      logical += physical;
      ++number;
    }
    const std::string line = trimmed(logical);
    // Directives are passed on even in an excluded part, because nested conditions there must
    // still be pushed and popped to find the matching #endif.
    if (!line.empty() && line[0] == '#') {
      directive(line.substr(1), place, folder, lines, depth);
    } else if (!line.empty() && active()) {
      lines.push_back(Line{line, place});
    }
  }
  if (conditions_.size() != conditionsBefore) {
    throw ScriptError(Place{path, number}, "#if without #endif in this file");
  }
}

void Preprocessor::directive(const std::string& text, const Place& place, const std::string& folder,
                             std::vector<Line>& lines, int depth) {
  std::size_t at = 0;
  const std::string name = wordAt(text, at);
  const std::string rest = trimmed(text.substr(at));
  if (name == "if" || name == "ifdef" || name == "ifndef") {
    bool holds = false;
    // In an excluded part the condition is not evaluated, so an expression that would be an error
    // there does no harm.
    if (active()) {
      std::size_t word = 0;
      const std::string subject = wordAt(rest, word);
      holds = name == "if" ? condition(tokenize(rest, place), place)
                           : symbols_.isDefined(subject) == (name == "ifdef");
    }
    // active() is asked before the push, so both uses refer to the enclosing part. Within an
    // excluded part outerActive is false, which keeps the later #elif and #else branches off too.
    conditions_.push_back(Condition{active() && holds, holds, active()});
    return;
  }
  if (name == "elif" || name == "else" || name == "endif") {
    if (conditions_.empty()) {
      throw ScriptError(place, "#" + name + " without #if");
    }
    Condition& current = conditions_.back();
    if (name == "endif") {
      conditions_.pop_back();
      return;
    }
    // Once a branch was taken, the later ones are off and their conditions are not evaluated. For
    // #if 0, #elif 1, #else, holds is false, true, false, so just the middle part is kept.
    const bool holds = !current.taken && (name == "else" || (current.outerActive && condition(tokenize(rest, place), place)));
    current.active = current.outerActive && holds;
    current.taken = current.taken || holds;
    return;
  }
  // From here on directives act only in active parts; an excluded #error or unknown directive is
  // passed over.
  if (!active()) {
    return;
  }
  if (name == "include") {
    include(rest, place, folder, lines, depth);
  } else if (name == "define") {
    std::size_t word = 0;
    const std::string defined = wordAt(rest, word);
    if (defined.empty()) {
      throw ScriptError(place, "#define without a name");
    }
    // Only a parenthesis touching the name marks parameters: A(x) is refused, while A (1) defines
    // A as the tokens (1).
    if (word < rest.size() && rest[word] == '(') {
      throw ScriptError(place, "macros with parameters are not supported: " + defined);
    }
    symbols_.define(defined, tokenize(rest.substr(word), place));
  } else if (name == "undef") {
    std::size_t word = 0;
    symbols_.undefine(wordAt(rest, word));
  } else if (name == "error") {
    throw ScriptError(place, "#error " + rest);
  } else if (name != "pragma" && !name.empty()) {
    throw ScriptError(place, "unknown directive #" + name);
  }
}

void Preprocessor::include(const std::string& argument, const Place& place, const std::string& folder,
                           std::vector<Line>& lines, int depth) {
  if (argument.size() < 2) {
    throw ScriptError(place, "#include without a file");
  }
  const std::string file = argument.substr(1, argument.size() - 2);
  if (argument.front() == '<' && argument.back() == '>') {
    if (!symbols_.includeSystemHeader(file)) {
      throw ScriptError(place, "unknown system header <" + file + ">");
    }
    return;
  }
  if (argument.front() != '"' || argument.back() != '"') {
    throw ScriptError(place, "#include needs \"file\" or <header>");
  }
  // The including file's own folder comes first, and the first folder that has the file wins.
  std::vector<std::string> folders{folder};
  folders.insert(folders.end(), includeFolders_.begin(), includeFolders_.end());
  for (const std::string& candidate : folders) {
    const std::filesystem::path path = std::filesystem::path(candidate) / file;
    if (std::filesystem::exists(path)) {
      readFile(path.string(), place, lines, depth + 1);
      return;
    }
  }
  throw ScriptError(place, "cannot find \"" + file + "\"");
}

bool Preprocessor::condition(const std::vector<Token>& tokens, const Place& place) const {
  // defined NAME and defined(NAME) become 1 or 0 before the expression is read.
  std::vector<Token> replaced;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i].kind != Token::Kind::Name || tokens[i].text != "defined") {
      replaced.push_back(tokens[i]);
      continue;
    }
    const bool parenthesised = i + 1 < tokens.size() && tokens[i + 1].text == "(";
    const std::size_t nameAt = i + (parenthesised ? 2 : 1);
    if (nameAt >= tokens.size() || tokens[nameAt].kind != Token::Kind::Name) {
      throw ScriptError(place, "defined without a name");
    }
    // This must happen before evaluation, which would replace the name by its value. For
    // defined(X), i is 0 and nameAt is 2; i then becomes 3, the closing parenthesis, and the loop
    // goes on at 4.
    const bool isDefined = symbols_.isDefined(tokens[nameAt].text);
    replaced.push_back(Token{Token::Kind::Number, isDefined ? "1" : "0", isDefined ? 1 : 0, place});
    i = nameAt + (parenthesised ? 1 : 0);
  }
  std::size_t at = 0;
  const long long value = Expressions(symbols_, true).read(replaced, at);
  if (at != replaced.size()) {
    throw ScriptError(place, "unexpected words after the #if expression");
  }
  return value != 0;
}

}  // namespace rcgen
