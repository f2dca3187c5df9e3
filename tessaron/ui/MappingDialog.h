#pragma once

#include <memory>

#include "tessaron/model/Mapping.h"
#include "tessaron/ui/Dialog.h"

namespace tessaron {

class Tessaron;

// The editor of one mapping (dialog 101): a top-level window owned by REAPER's main window, so it stays open when
// the plug-in window closes. The mapping list keeps one object per opened mapping and opens its window. This is the
// frame (window, caption, the mapping it edits); the sections that edit the mapping come with the mapping editor.
//
// Threads: REAPER's main thread.
class MappingDialog : public Dialog {
 public:
  explicit MappingDialog(Tessaron& plugin);
  ~MappingDialog();

  // Opens the editor's window for the mapping, owned by `owner`.
  void open(std::shared_ptr<Mapping> mapping, HWND owner, HINSTANCE module);
  // Lets go of the mapping without writing anything into it: the list does this before it closes the editor of a
  // mapping that has left the instance.
  void forgetMapping() { mapping = nullptr; }
  const std::shared_ptr<Mapping>& getMapping() const { return mapping; }

  INT_PTR processMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  std::shared_ptr<Mapping> mapping;
  Tessaron& plugin;
};

}  // namespace tessaron
