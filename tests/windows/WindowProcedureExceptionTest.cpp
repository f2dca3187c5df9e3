// An exception must never unwind through the system's own frames: a dialog handler that throws, reached through
// the real Win32 (sent, and posted then dispatched by a message loop), leaves nothing thrown and the process goes on.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/win32/headless.h"
#include "platform/win32/win32.h"
#include "tessaron/ui/Dialog.h"
#include "tessaron/ui/PluginModule.h"
#include "tessaron/ui/Resources.h"

namespace {

class ThrowingDialog : public tessaron::Dialog {
 public:
  static constexpr UINT failingMessage = WM_USER + 100;

  ~ThrowingDialog() { close(); }
  void open(HWND parent) { createDialog(tessaron::pluginModuleHandle(), IDD_HEADER, parent); }

  INT_PTR processMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override {
    const INT_PTR result = Dialog::processMessage(window, message, wParam, lParam);
    if (message == failingMessage) {
      ++failures;
      throw std::runtime_error("handler failed");
    }
    return result;
  }
  int failures = 0;
};

TEST(WindowProcedureExceptionTest, AThrowingHandlerLeavesNothingThrownToWindows) {
  const HWND host = CreateWindowExA(0, "Static", "host", WS_POPUP | WS_VISIBLE, 0, 0, 900, 700, nullptr, nullptr,
                                    nullptr, nullptr);
  ASSERT_NE(host, nullptr);
  ThrowingDialog dialog;
  dialog.open(host);
  ASSERT_TRUE(dialog.isOpen());

  EXPECT_EQ(SendMessageA(dialog.getWindow(), ThrowingDialog::failingMessage, 0, 0), 0);
  ASSERT_TRUE(PostMessageA(dialog.getWindow(), ThrowingDialog::failingMessage, 0, 0));
  Headless_DispatchMessages();

  EXPECT_EQ(dialog.failures, 2);
  EXPECT_TRUE(IsWindow(dialog.getWindow()));
  dialog.close();
  DestroyWindow(host);
}

}  // namespace
