#pragma once

#include <functional>
#include <string>

#include <picojson.h>

#include "platform/win32/win32.h"
#include "tessaron/plugin/PluginState.h"

namespace tessaron {

// The state's way to and from the Windows clipboard, as ANSI text (CF_TEXT). The clipboard is opened for a window
// of ours: Windows refuses clipboard data from a clipboard emptied without an owner window. It is closed on every
// path. Main thread (the editor's buttons).

// Opens the clipboard for the owner window for as long as it lives.
class ClipboardSession {
 public:
  explicit ClipboardSession(HWND owner) : open(OpenClipboard(owner) != FALSE) {}
  ClipboardSession(const ClipboardSession&) = delete;
  ClipboardSession& operator=(const ClipboardSession&) = delete;
  ~ClipboardSession() {
    if (open) {
      CloseClipboard();
    }
  }
  bool isOpen() const { return open; }

 private:
  bool open;
};

// The clipboard's text up to its terminating zero (never past its memory block); empty when it holds no text. The
// clipboard must be open.
std::string getClipboardText();
// Replaces the clipboard's content by the text; false when that failed (no memory, the clipboard refused), the
// clipboard then holding no text of ours and no memory leaking. The clipboard must be open.
bool setClipboardText(const std::string& text);

// Puts the text on the clipboard; a failure is reported on the console. Returns whether it worked.
bool exportToClipboard(HWND owner, const std::string& text, const ConsoleReport& report);
// Parses the clipboard's text and hands the value to load while the clipboard is still open. Text that is not JSON
// (an empty clipboard too) is reported as "Data in the clipboard is not valid JSON:\n" + the reason (parseJsonText),
// a text over 16 MB (not parsed) and a clipboard that cannot be opened with messages of their own; load is not
// called then. Returns what load returned,
// false on those failures.
bool importFromClipboard(HWND owner, const std::function<bool(const picojson::value&)>& load,
                         const ConsoleReport& report);

}  // namespace tessaron
