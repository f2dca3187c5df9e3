/*
 * Keeps the table of names a script can use, each mapped to the tokens of its definition. The
 * names of the system headers are built in: including such a header opens no file but copies a
 * fixed list into the same table that the script's own definitions go to. A later definition
 * therefore replaces a built-in one, and lookups do not tell the two apart. Bodies are stored as
 * tokens and are evaluated by whoever looks them up.
 */
#include "platform/win32/rcgen/Symbols.h"

#include "platform/win32/commctrl.h"

#include <algorithm>
#include <cctype>

namespace rcgen {

namespace {

struct NamedValue {
  const char* name;
  long long value;
};

// The values come from our own Win32 declarations, so a script means here what it means to windres.
#define NAMED(symbol) \
  NamedValue { #symbol, static_cast<long long>(symbol) }

// NAMED uses its argument twice: with # it stays the written name, without it the compiler puts in
// the value. A new entry therefore needs a declaration in the Win32 headers. A name missing here
// stays unknown to scripts unless they define it themselves.
const NamedValue windowsNames[] = {
    NAMED(WS_OVERLAPPED), NAMED(WS_POPUP), NAMED(WS_CHILD), NAMED(WS_MINIMIZE), NAMED(WS_VISIBLE),
    NAMED(WS_DISABLED), NAMED(WS_CLIPSIBLINGS), NAMED(WS_CLIPCHILDREN), NAMED(WS_MAXIMIZE), NAMED(WS_CAPTION),
    NAMED(WS_BORDER), NAMED(WS_DLGFRAME), NAMED(WS_VSCROLL), NAMED(WS_HSCROLL), NAMED(WS_SYSMENU),
    NAMED(WS_THICKFRAME), NAMED(WS_GROUP), NAMED(WS_TABSTOP), NAMED(WS_MINIMIZEBOX), NAMED(WS_MAXIMIZEBOX),
    NAMED(WS_OVERLAPPEDWINDOW), NAMED(WS_POPUPWINDOW), NAMED(WS_EX_DLGMODALFRAME), NAMED(WS_EX_NOPARENTNOTIFY),
    NAMED(WS_EX_TOPMOST), NAMED(WS_EX_TRANSPARENT), NAMED(WS_EX_TOOLWINDOW), NAMED(WS_EX_WINDOWEDGE),
    NAMED(WS_EX_CLIENTEDGE), NAMED(WS_EX_CONTROLPARENT), NAMED(WS_EX_STATICEDGE), NAMED(WS_EX_APPWINDOW),
    NAMED(DS_ABSALIGN), NAMED(DS_SYSMODAL), NAMED(DS_3DLOOK), NAMED(DS_FIXEDSYS), NAMED(DS_NOFAILCREATE),
    NAMED(DS_LOCALEDIT), NAMED(DS_SETFONT), NAMED(DS_MODALFRAME), NAMED(DS_NOIDLEMSG), NAMED(DS_SETFOREGROUND),
    NAMED(DS_CONTROL), NAMED(DS_CENTER), NAMED(DS_CENTERMOUSE), NAMED(DS_CONTEXTHELP), NAMED(DS_SHELLFONT),
    NAMED(BS_PUSHBUTTON), NAMED(BS_DEFPUSHBUTTON), NAMED(BS_CHECKBOX), NAMED(BS_AUTOCHECKBOX),
    NAMED(BS_RADIOBUTTON), NAMED(BS_3STATE), NAMED(BS_AUTO3STATE), NAMED(BS_GROUPBOX), NAMED(BS_AUTORADIOBUTTON),
    NAMED(BS_LEFTTEXT), NAMED(BS_TEXT), NAMED(BS_LEFT), NAMED(BS_RIGHT), NAMED(BS_CENTER), NAMED(BS_TOP),
    NAMED(BS_BOTTOM), NAMED(BS_VCENTER), NAMED(BS_PUSHLIKE), NAMED(BS_MULTILINE), NAMED(BS_NOTIFY), NAMED(BS_FLAT),
    NAMED(SS_LEFT), NAMED(SS_CENTER), NAMED(SS_RIGHT), NAMED(SS_SIMPLE), NAMED(SS_LEFTNOWORDWRAP),
    NAMED(SS_NOPREFIX), NAMED(SS_NOTIFY), NAMED(SS_CENTERIMAGE), NAMED(SS_SUNKEN), NAMED(ES_LEFT), NAMED(ES_CENTER),
    NAMED(ES_RIGHT), NAMED(ES_MULTILINE), NAMED(ES_UPPERCASE), NAMED(ES_LOWERCASE), NAMED(ES_PASSWORD),
    NAMED(ES_AUTOVSCROLL), NAMED(ES_AUTOHSCROLL), NAMED(ES_NOHIDESEL), NAMED(ES_READONLY), NAMED(ES_WANTRETURN),
    NAMED(ES_NUMBER), NAMED(CBS_SIMPLE), NAMED(CBS_DROPDOWN), NAMED(CBS_DROPDOWNLIST), NAMED(CBS_OWNERDRAWFIXED),
    NAMED(CBS_OWNERDRAWVARIABLE), NAMED(CBS_AUTOHSCROLL), NAMED(CBS_OEMCONVERT), NAMED(CBS_SORT),
    NAMED(CBS_HASSTRINGS), NAMED(CBS_NOINTEGRALHEIGHT), NAMED(CBS_DISABLENOSCROLL), NAMED(CBS_UPPERCASE),
    NAMED(CBS_LOWERCASE), NAMED(IDOK), NAMED(IDCANCEL), NAMED(IDABORT), NAMED(IDRETRY), NAMED(IDIGNORE),
    NAMED(IDYES), NAMED(IDNO),
};

// Kept apart from the list above so that these names exist only after commctrl.h is included, not
// after windows.h alone.
const NamedValue commonControlNames[] = {
    NAMED(TBS_AUTOTICKS), NAMED(TBS_VERT), NAMED(TBS_HORZ), NAMED(TBS_TOP), NAMED(TBS_BOTTOM), NAMED(TBS_LEFT),
    NAMED(TBS_RIGHT), NAMED(TBS_BOTH), NAMED(TBS_NOTICKS), NAMED(TBS_ENABLESELRANGE), NAMED(TBS_FIXEDLENGTH),
    NAMED(TBS_NOTHUMB),
};

#undef NAMED

std::string lowerCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// The value is stored as text and as a number: evaluation uses the number, while messages quote
// the text.
Token numberToken(long long value) {
  return Token{Token::Kind::Number, std::to_string(value), value, Place{"<system header>", 0}};
}

}  // namespace

Symbols::Symbols() {
  // What windres defines for every script.
  define("RC_INVOKED", {numberToken(1)});
  define("_WIN32", {numberToken(1)});
}

// The name is compared in lower case, so <Windows.h> works too. False means the header is not
// known, and nothing has been defined then.
bool Symbols::includeSystemHeader(const std::string& header) {
  const std::string name = lowerCase(header);
  const bool windows = name == "windows.h" || name == "winuser.h" || name == "winres.h" || name == "winresrc.h" ||
                       name == "afxres.h";
  if (windows) {
    for (const NamedValue& named : windowsNames) {
      define(named.name, {numberToken(named.value)});
    }
    // After windows.h or winuser.h alone, IDC_STATIC stays undefined and a script has to define
    // it. The -1 is one number token, not a minus sign followed by 1.
    if (name == "winres.h" || name == "afxres.h") {
      define("IDC_STATIC", {numberToken(-1)});
    }
    return true;
  }
  if (name == "commctrl.h") {
    for (const NamedValue& named : commonControlNames) {
      define(named.name, {numberToken(named.value)});
    }
    // A string token rather than a number, so it serves as a control class and is refused where a
    // number is expected.
    const Token trackBarClass{Token::Kind::String, TRACKBAR_CLASSA, 0, Place{"<commctrl.h>", 0}};
    define("TRACKBAR_CLASSA", {trackBarClass});
    define("TRACKBAR_CLASS", {trackBarClass});
    return true;
  }
  return false;
}

// An existing definition is replaced without a message, so including the same system header twice
// is harmless.
void Symbols::define(const std::string& name, std::vector<Token> body) {
  macros_[name] = std::move(body);
}

// Removing a name that is not defined does nothing, as #undef requires.
void Symbols::undefine(const std::string& name) {
  macros_.erase(name);
}

// An empty body counts as defined: after #define X, #ifdef X holds although X has no value to
// read.
bool Symbols::isDefined(const std::string& name) const {
  return macros_.count(name) != 0;
}

// Null means not defined, which differs from a pointer to an empty body. The pointer leads into
// the table itself, so it should be used before the name is defined again or removed.
const std::vector<Token>* Symbols::lookUp(const std::string& name) const {
  const auto found = macros_.find(name);
  return found == macros_.end() ? nullptr : &found->second;
}

}  // namespace rcgen
