/*
 * Moves text to and from the Windows clipboard and turns imported text into JSON for a loader.
 * Export and import each open a ClipboardSession first, whose destructor closes the clipboard on
 * every return, and the two text functions rely on that open session. Failures end in a console
 * report and false.
 */
#include "tessaron/plugin/ClipboardText.h"

#include <cstddef>
#include <cstring>

#include "tessaron/plugin/JsonText.h"

namespace tessaron {

namespace {

// Far more than any state of ours; a larger text is not parsed at all.
constexpr std::size_t maxImportSize = 16 * 1024 * 1024;

const char* const cannotOpenMessage = "Tessaron could not open the clipboard. Another program may be using it.\n";

}  // namespace

std::string getClipboardText() {
  const HANDLE data = GetClipboardData(CF_TEXT);
  if (data == nullptr) {
    return std::string();
  }
  const char* bytes = static_cast<const char*>(GlobalLock(data));
  if (bytes == nullptr) {
    return std::string();
  }
  // Another program's data need not be terminated within its block.
  const std::string text(bytes, strnlen(bytes, GlobalSize(data)));
  // The text has been copied by now; the bytes pointer must not be used after the unlock.
  GlobalUnlock(data);
  return text;
}

bool setClipboardText(const std::string& text) {
  // The extra byte holds the terminating zero that CF_TEXT needs. The block must be movable memory
  // for SetClipboardData.
  const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  if (block == nullptr) {
    return false;
  }
  std::memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
  GlobalUnlock(block);
  // Emptying comes first, as it makes the owner window the clipboard's owner. After a successful
  // SetClipboardData the block belongs to the system and must not be freed here.
  if (!EmptyClipboard() || SetClipboardData(CF_TEXT, block) == nullptr) {
    // Only data the clipboard took is the clipboard's to free.
    GlobalFree(block);
    return false;
  }
  return true;
}

bool exportToClipboard(HWND owner, const std::string& text, const ConsoleReport& report) {
  const ClipboardSession clipboard(owner);
  if (!clipboard.isOpen()) {
    report(cannotOpenMessage);
    return false;
  }
  if (!setClipboardText(text)) {
    report("Tessaron could not put its state on the clipboard.\n");
    return false;
  }
  return true;
}

bool importFromClipboard(HWND owner, const std::function<bool(const picojson::value&)>& load,
                         const ConsoleReport& report) {
  const ClipboardSession clipboard(owner);
  if (!clipboard.isOpen()) {
    report(cannotOpenMessage);
    return false;
  }
  const std::string text = getClipboardText();
  // A text of exactly 16,777,216 bytes still passes; one byte more is refused before the parser
  // sees it.
  if (text.size() > maxImportSize) {
    report("Data in the clipboard is too large to import (over 16 MB).\n");
    return false;
  }
  picojson::value state;
  const std::string error = parseJsonText(state, text);
  if (!error.empty()) {
    report("Data in the clipboard is not valid JSON:\n" + error);
    return false;
  }
  return load(state);
}

}  // namespace tessaron
