#include "platform/win32/headless.h"

#include <deque>
#include <mutex>
#include <string>

namespace {

struct MessageBoxes {
  std::mutex mutex;
  std::deque<int> queuedAnswers;
  std::vector<HeadlessMessageBox> transcript;
};

MessageBoxes& messageBoxes() {
  static MessageBoxes instance;
  return instance;
}

// The buttons a box shows, as the MB_ type that gives them; its first button is what Enter answers.
struct Buttons {
  UINT type;
  int first;
};

Buttons buttonsOf(HWND box) {
  const auto has = [box](int id) { return GetDlgItem(box, id) != nullptr; };
  if (has(IDABORT)) return {MB_ABORTRETRYIGNORE, IDABORT};
  if (has(IDYES)) return {has(IDCANCEL) ? UINT(MB_YESNOCANCEL) : UINT(MB_YESNO), IDYES};
  if (has(IDRETRY)) return {MB_RETRYCANCEL, IDRETRY};
  return {has(IDCANCEL) ? UINT(MB_OKCANCEL) : UINT(MB_OK), IDOK};
}

// A message box is a dialog whose text sits in the static control 0xFFFF.
constexpr int messageTextId = 0xFFFF;

bool isMessageBox(HWND window) {
  char className[16] = {};
  GetClassNameA(window, className, sizeof className);
  return lstrcmpA(className, "#32770") == 0 && GetDlgItem(window, messageTextId) != nullptr;
}

std::string textOf(HWND window) {
  char text[4096] = {};
  GetWindowTextA(window, text, sizeof text);
  return text;
}

// When a message box becomes active, it is recorded and answered: the answer's button is clicked by a message the
// box takes from its own loop.
LRESULT CALLBACK answerBoxes(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_ACTIVATE) {
    const HWND box = reinterpret_cast<HWND>(wParam);
    if (isMessageBox(box)) {
      const Buttons buttons = buttonsOf(box);
      HeadlessMessageBox record{GetWindow(box, GW_OWNER), textOf(GetDlgItem(box, messageTextId)), textOf(box),
                                buttons.type, buttons.first};
      MessageBoxes& boxes = messageBoxes();
      {
        std::lock_guard<std::mutex> lock(boxes.mutex);
        if (!boxes.queuedAnswers.empty()) {
          record.answer = boxes.queuedAnswers.front();
          boxes.queuedAnswers.pop_front();
        }
        boxes.transcript.push_back(record);
      }
      PostMessageA(box, WM_COMMAND, MAKEWPARAM(record.answer, BN_CLICKED),
                   reinterpret_cast<LPARAM>(GetDlgItem(box, record.answer)));
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// The hook watches the calling thread's windows from then on (once per thread).
void watchThisThread() {
  thread_local HHOOK hook = SetWindowsHookExA(WH_CBT, answerBoxes, nullptr, GetCurrentThreadId());
  (void)hook;
}

}  // namespace

void Headless_QueueMessageBoxAnswer(int answer) {
  watchThisThread();
  MessageBoxes& boxes = messageBoxes();
  std::lock_guard<std::mutex> lock(boxes.mutex);
  boxes.queuedAnswers.push_back(answer);
}

std::vector<HeadlessMessageBox> Headless_MessageBoxes() {
  watchThisThread();
  MessageBoxes& boxes = messageBoxes();
  std::lock_guard<std::mutex> lock(boxes.mutex);
  return boxes.transcript;
}

void Headless_ClearMessageBoxes() {
  watchThisThread();
  MessageBoxes& boxes = messageBoxes();
  std::lock_guard<std::mutex> lock(boxes.mutex);
  boxes.queuedAnswers.clear();
  boxes.transcript.clear();
}
