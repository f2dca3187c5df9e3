// Memory running out inside the dialog procedure, which the real Win32 calls: neither entering a new window into the
// window map nor reporting a handler's failure may let an exception out into the system's frames. The process goes
// on, and what can be said of the failure reaches REAPER's console. This program replaces the allocation functions
// to fail them on demand.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <string>

#include "kestrum/FailureReporting.h"
#include "kestrum/MainThread.h"
#include "platform/win32/headless.h"
#include "platform/win32/win32.h"
#include "tessaron/ui/Dialog.h"
#include "tessaron/ui/PluginModule.h"
#include "tessaron/ui/Resources.h"
#include "tests/support/reaper/SimulatedReaper.h"

namespace {

// Allocations counted from 1 since the count was last set to 0; the one numbered `failingAllocation` fails, and
// while `failingAll` holds every one does.
std::atomic<long> allocations{0};
std::atomic<long> failingAllocation{0};
std::atomic<bool> failingAll{false};

}  // namespace

void* operator new(std::size_t size) {
  const long number = ++allocations;
  if (failingAll || number == failingAllocation) {
    throw std::bad_alloc();
  }
  if (void* p = std::malloc(size == 0 ? 1 : size)) {
    return p;
  }
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
// Not inlined into the callers of delete, where the compiler would see memory from operator new given to free.
[[gnu::noinline]] void releaseAllocation(void* p) noexcept { std::free(p); }
void operator delete(void* p) noexcept { releaseAllocation(p); }
void operator delete[](void* p) noexcept { releaseAllocation(p); }
void operator delete(void* p, std::size_t) noexcept { releaseAllocation(p); }
void operator delete[](void* p, std::size_t) noexcept { releaseAllocation(p); }

namespace {

// A header dialog whose handler of one message fails, and then leaves no memory for the failure's report.
class FailingDialog : public tessaron::Dialog {
 public:
  static constexpr UINT failingMessage = WM_USER + 100;

  ~FailingDialog() { close(); }
  void open(HWND parent) { createDialog(tessaron::pluginModuleHandle(), IDD_HEADER, parent); }

  INT_PTR processMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_INITDIALOG) {
      allocationsBeforeInit = allocations;
    }
    const INT_PTR result = Dialog::processMessage(window, message, wParam, lParam);
    if (message == failingMessage) {
      std::runtime_error failure("the handler failed with a message too long to be kept in place");
      failingAll = true;
      throw failure;
    }
    return result;
  }

  long allocationsBeforeInit = 0;
};

class DialogAllocationFailureTest : public SimulatedReaper {
 protected:
  void SetUp() override {
    SimulatedReaper::SetUp();
    kestrum::recordMainThread();  // reports go straight to the console
    host = CreateWindowExA(0, "Static", "host", WS_POPUP | WS_VISIBLE, 0, 0, 900, 700, nullptr, nullptr, nullptr,
                           nullptr);
    ASSERT_NE(host, nullptr);
  }
  void TearDown() override {
    failingAll = false;
    failingAllocation = 0;
    DestroyWindow(host);
    Headless_DestroyAllWindows();
    SimulatedReaper::TearDown();
  }
  bool consoleShows(const std::string& text) { return reaper.consoleText().find(text) != std::string::npos; }

  HWND host = nullptr;
};

TEST_F(DialogAllocationFailureTest, AWindowThatCannotBeEnteredIntoTheMapIsDestroyedAndReported) {
  FailingDialog dialog;
  // Opened once, the map and the test driver's lists hold memory enough; opened again, the allocations up to the
  // object's first message are counted: the last of them is the map's entry for the new window.
  dialog.open(host);
  dialog.close();
  allocations = 0;
  dialog.open(host);
  const long mapEntry = dialog.allocationsBeforeInit;
  dialog.close();
  ASSERT_GT(mapEntry, 0);

  allocations = 0;
  failingAllocation = mapEntry;
  dialog.open(host);
  failingAllocation = 0;
  EXPECT_FALSE(dialog.isOpen());
  EXPECT_TRUE(Headless_Dialogs(IDD_HEADER).empty()) << "no dead window is left on the screen";
  EXPECT_TRUE(consoleShows("Editor: std::bad_alloc")) << reaper.consoleText();

  // Memory back, the same object opens its window.
  dialog.open(host);
  EXPECT_TRUE(dialog.isOpen());
}

TEST_F(DialogAllocationFailureTest, AFailureWhoseReportCannotBeWrittenIsCountedInstead) {
  FailingDialog dialog;
  dialog.open(host);
  ASSERT_TRUE(dialog.isOpen());
  const LRESULT result = SendMessageA(dialog.getWindow(), FailingDialog::failingMessage, 0, 0);
  failingAll = false;
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(IsWindow(dialog.getWindow()));

  kestrum::showPendingConsoleText();  // what the next main-loop tick does
  EXPECT_TRUE(consoleShows("Editor: a failure could not be described (1 time(s), dropped)")) << reaper.consoleText();
}

}  // namespace
