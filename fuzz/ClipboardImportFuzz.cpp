// Text another program left on the clipboard, imported as the editor's import button does: read through the
// clipboard (a block of exactly the input's bytes, so no terminating zero unless the input has one), parsed and
// loaded into settings and a mapping list of their own (FreshState) instead of a hosted instance.
//
// Checks: nothing escapes the import; the clipboard memory it took is given back; a console line quotes at most a
// short piece of the text, however long the text; a state that loads saves a text that loads back the same.
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/FreshState.h"
#include "fuzz/FuzzReaper.h"
#include "fuzz/FuzzTarget.h"
#include "platform/win32/headless.h"
#include "tessaron/plugin/ClipboardText.h"

namespace {

// The longest message of ours plus the 100 characters of the text it may quote, with room to spare.
constexpr std::size_t maxConsoleLine = 1000;

void putOnClipboard(HWND window, const std::uint8_t* data, std::size_t size) {
  Headless_ResetClipboard();
  if (size == 0) {
    return;
  }
  tessaron::fuzz::check(OpenClipboard(window) != FALSE, "the clipboard does not open");
  const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
  std::memcpy(GlobalLock(block), data, size);
  GlobalUnlock(block);
  EmptyClipboard();
  SetClipboardData(CF_TEXT, block);
  CloseClipboard();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1 << 20) {
    return -1;
  }
  const HWND window = tessaron::fuzz::FuzzReaper::instance().window();
  putOnClipboard(window, data, size);
  const std::size_t blocksBefore = Headless_GlobalMemoryBlockCount();
  {
    tessaron::fuzz::FreshState instance;
    const bool loaded = tessaron::importFromClipboard(
        window, [&instance](const picojson::value& state) { return instance.load(state); },
        [&instance](const std::string& line) { instance.console.push_back(line); });
    for (const std::string& line : instance.console) {
      tessaron::fuzz::check(line.size() <= maxConsoleLine, "a console line quotes too much of the clipboard");
    }
    if (loaded) {
      instance.checkSaveLoadsBack();
    }
  }
  tessaron::fuzz::check(Headless_GlobalMemoryBlockCount() == blocksBefore, "the import leaked clipboard memory");
  Headless_ResetClipboard();
  return 0;
}
