/*
 * Parses the preprocessed lines into dialog descriptions. All lines are first turned into one
 * token list, and a single position moves through it: the parser takes keywords and punctuation
 * itself and hands the same position to the expression reader for numbers. Each dialog reads its
 * header, its options and then its controls. Names are looked up while parsing, so the symbol
 * table must already be filled, and a name has its value from that moment, not from the line it
 * stands on.
 */
#include "platform/win32/rcgen/ResourceScript.h"

#include "platform/win32/rcgen/Expressions.h"
#include "platform/win32/win32.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace rcgen {

namespace {

// The character goes in as unsigned char because toupper is undefined for negative values, which a
// plain char may hold.
std::string upperCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

class Parser {
 public:
  // Joining the lines lets a statement run over several of them; line breaks survive only in the
  // places of the tokens.
  Parser(const std::vector<Line>& lines, const Symbols& symbols) : symbols_(symbols), expressions_(symbols, false) {
    for (const Line& line : lines) {
      const std::vector<Token> tokens = tokenize(line.text, line.place);
      tokens_.insert(tokens_.end(), tokens.begin(), tokens.end());
    }
  }

  std::vector<DialogResource> dialogs() {
    std::vector<DialogResource> dialogs;
    std::set<long long> ids;
    while (at_ < tokens_.size()) {
      if (isWord("LANGUAGE")) {
        skipLine();
        continue;
      }
      const Place place = peek().place;
      const long long id = resourceId();
      const std::string type = upperCase(take().text);
      if (type != "DIALOGEX" && type != "DIALOG") {
        throw ScriptError(place, "unsupported resource type " + type + " (only DIALOGEX and DIALOG are read)");
      }
      if (!ids.insert(id).second) {
        throw ScriptError(place, "dialog " + std::to_string(id) + " is defined twice");
      }
      dialogs.push_back(dialog(id, type == "DIALOGEX"));
    }
    return dialogs;
  }

 private:
  const Token& peek() const {
    if (at_ >= tokens_.size()) {
      throw ScriptError(tokens_.empty() ? Place{} : tokens_.back().place, "the script ends too early");
    }
    return tokens_[at_];
  }

  // The reference stays valid after moving on, since tokens_ is not changed once the constructor
  // is done.
  const Token& take() {
    const Token& token = peek();
    ++at_;
    return token;
  }

  bool isWord(const char* word) const {
    return at_ < tokens_.size() && tokens_[at_].kind == Token::Kind::Name && upperCase(tokens_[at_].text) == word;
  }

  bool isPunctuation(const char* text) const {
    return at_ < tokens_.size() && tokens_[at_].kind == Token::Kind::Punctuation && tokens_[at_].text == text;
  }

  void expect(const char* punctuation) {
    if (!isPunctuation(punctuation)) {
      throw ScriptError(peek().place, std::string("'") + punctuation + "' expected before '" + peek().text + "'");
    }
    ++at_;
  }

  // The end of the line is found by comparing file and line number. The file matters because a
  // token from an included file may carry the same number.
  void skipLine() {
    const Place place = peek().place;
    while (at_ < tokens_.size() && tokens_[at_].place.file == place.file && tokens_[at_].place.line == place.line) {
      ++at_;
    }
  }

  long long number() { return expressions_.read(tokens_, at_); }

  std::string string() {
    const Token& token = take();
    if (token.kind != Token::Kind::String) {
      throw ScriptError(token.place, "a string was expected, not '" + token.text + "'");
    }
    return token.text;
  }

  long long resourceId() {
    const Token& token = peek();
    // A name without a definition would fail in number() as well; testing it first gives a message
    // that fits dialogs.
    if (token.kind == Token::Kind::Name && symbols_.lookUp(token.text) == nullptr) {
      throw ScriptError(token.place, "dialog names are not supported; give " + token.text + " a number");
    }
    const long long id = number();
    if (id < 1 || id > 0xFFFF) {
      throw ScriptError(token.place, "a resource id must be 1 to 65535");
    }
    return id;
  }

  // A list of styles joined by '|', each perhaps preceded by NOT, applied to a starting style.
  std::uint32_t styles(std::uint32_t style) {
    for (;;) {
      const bool removes = isWord("NOT");
      if (removes) {
        ++at_;
      }
      // Stopping before the '|' leaves the loop free to look for NOT in front of the next part.
      // Parts apply in order: from 5, NOT 1 | 2 gives 4, then 6. A parenthesised group is one
      // part, so NOT (1 | 4) removes both bits.
      const auto value = static_cast<std::uint32_t>(expressions_.read(tokens_, at_, true));
      style = removes ? style & ~value : style | value;
      if (!isPunctuation("|")) {
        return style;
      }
      ++at_;
    }
  }

  DialogResource dialog(long long id, bool extended) {
    DialogResource dialog{id, 0, 0, 0, 0, 0, 0, "", 0, "", {}};
    dialog.x = static_cast<int>(number());
    expect(",");
    dialog.y = static_cast<int>(number());
    expect(",");
    dialog.cx = static_cast<int>(number());
    expect(",");
    dialog.cy = static_cast<int>(number());
    if (extended && isPunctuation(",")) {
      ++at_;
      number();  // the help id
    }
    bool styled = false;
    bool captioned = false;
    bool font = false;
    // Options may come in any order, and a repeated STYLE, EXSTYLE, CAPTION or FONT replaces the
    // earlier values.
    while (!isWord("BEGIN") && !isPunctuation("{")) {
      const Token& option = take();
      const std::string word = upperCase(option.text);
      if (word == "STYLE") {
        dialog.style = styles(0);
        styled = true;
      } else if (word == "EXSTYLE") {
        dialog.exStyle = styles(0);
      } else if (word == "CAPTION") {
        dialog.caption = string();
        captioned = true;
      } else if (word == "FONT") {
        dialog.fontSize = static_cast<int>(number());
        expect(",");
        dialog.fontName = string();
        // The extra values are optional and read just for DIALOGEX; they are consumed to reach the
        // next option, but not stored.
        for (int extra = 0; extended && extra < 3 && isPunctuation(","); ++extra) {
          ++at_;
          number();  // weight, italic, character set
        }
        font = true;
      } else if (word == "LANGUAGE") {
        // The keyword was already taken, so the position goes back to it and skipLine starts from
        // the keyword's own line.
        --at_;
        skipLine();
      } else if (word == "CHARACTERISTICS" || word == "VERSION") {
        number();
      } else {
        throw ScriptError(option.place, "unsupported dialog option " + option.text);
      }
    }
    ++at_;
    // Combined after the loop because STYLE may follow CAPTION or FONT and would overwrite their
    // bits. The flags record that an option was present, so STYLE 0 suppresses the default and an
    // empty caption still adds WS_CAPTION.
    dialog.style = (styled ? dialog.style : WS_POPUP | WS_BORDER | WS_SYSMENU) | (captioned ? WS_CAPTION : 0) |
                   (font ? DS_SETFONT : 0);
    while (!isWord("END") && !isPunctuation("}")) {
      dialog.controls.push_back(control(extended));
    }
    ++at_;
    return dialog;
  }

  std::string className() {
    const Token& token = take();
    if (token.kind == Token::Kind::String) {
      return token.text;
    }
    if (token.kind == Token::Kind::Name) {
      // A definition counts only if it is exactly one string, as TRACKBAR_CLASS is after including
      // commctrl.h. It is tried before the keywords, which match in any case but are returned in
      // the spelling listed here.
      const std::vector<Token>* body = symbols_.lookUp(token.text);
      if (body != nullptr && body->size() == 1 && body->front().kind == Token::Kind::String) {
        return body->front().text;
      }
      static const char* const keywords[] = {"Button", "Static", "Edit", "ComboBox", "ListBox", "ScrollBar"};
      for (const char* keyword : keywords) {
        if (upperCase(token.text) == upperCase(keyword)) {
          return keyword;
        }
      }
    }
    throw ScriptError(token.place, "a control class was expected, not '" + token.text + "'");
  }

  ControlResource control(bool extended) {
    const Token& keyword = take();
    if (upperCase(keyword.text) != "CONTROL") {
      throw ScriptError(keyword.place, "only CONTROL lines are read, not " + keyword.text);
    }
    ControlResource control{"", "", 0, 0, 0, 0, 0, 0, 0};
    control.text = string();
    expect(",");
    // No range is checked here, unlike for dialog ids, so IDC_STATIC with its value -1 is
    // accepted.
    control.id = number();
    expect(",");
    control.className = className();
    expect(",");
    control.style = styles(WS_CHILD | WS_VISIBLE);
    expect(",");
    control.x = static_cast<int>(number());
    expect(",");
    control.y = static_cast<int>(number());
    expect(",");
    control.cx = static_cast<int>(number());
    expect(",");
    control.cy = static_cast<int>(number());
    // The extended style is optional, and a help id can follow only after it, so one cannot be
    // given without the other.
    if (isPunctuation(",")) {
      ++at_;
      control.exStyle = styles(0);
      if (extended && isPunctuation(",")) {
        ++at_;
        number();  // the help id
      }
    }
    return control;
  }

  const Symbols& symbols_;
  // Created with unknown names as errors, so a misspelt style stops the run instead of counting as
  // 0.
  Expressions expressions_;
  std::vector<Token> tokens_;
  std::size_t at_ = 0;
};

}  // namespace

std::vector<DialogResource> readDialogs(const std::vector<Line>& lines, const Symbols& symbols) {
  return Parser(lines, symbols).dialogs();
}

}  // namespace rcgen
