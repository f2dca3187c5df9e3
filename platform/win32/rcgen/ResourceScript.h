#pragma once
// The dialogs of a resource script: DIALOGEX (or DIALOG) resources with numeric ids, their STYLE, EXSTYLE, CAPTION
// and FONT, and CONTROL lines, with the default styles windres gives (a dialog without STYLE is
// WS_POPUP | WS_BORDER | WS_SYSMENU; CAPTION adds WS_CAPTION, FONT adds DS_SETFONT; a control starts from
// WS_CHILD | WS_VISIBLE, and "NOT style" takes a style away). LANGUAGE statements are skipped. Anything else is an
// error: the script must stay within what both resource compilers read the same way.

#include "platform/win32/rcgen/Preprocessor.h"

#include <cstdint>
#include <string>
#include <vector>

namespace rcgen {

struct ControlResource {
  std::string className;
  std::string text;
  long long id;
  std::uint32_t style;
  std::uint32_t exStyle;
  int x;
  int y;
  int cx;
  int cy;
};

struct DialogResource {
  long long id;
  std::uint32_t style;
  std::uint32_t exStyle;
  int x;
  int y;
  int cx;
  int cy;
  std::string caption;
  int fontSize;
  std::string fontName;
  std::vector<ControlResource> controls;
};

std::vector<DialogResource> readDialogs(const std::vector<Line>& lines, const Symbols& symbols);

}  // namespace rcgen
