/*
 * Answers message boxes without showing anything. A call takes the oldest queued answer, or the
 * default for its button type when none is queued, and adds the request and its answer to a
 * transcript that can be read back later. Queue and transcript are one process-wide state behind
 * one mutex, so an answer has to be queued before the call that is meant to get it.
 */
#include "platform/win32/headless.h"

#include <deque>
#include <mutex>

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

// What a user who just presses Enter answers: the first button of the box's type.
int defaultAnswerOf(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_ABORTRETRYIGNORE:
      return IDABORT;
    case MB_YESNOCANCEL:
    case MB_YESNO:
      return IDYES;
    case MB_RETRYCANCEL:
      return IDRETRY;
    default:
      return IDOK;
  }
}

}  // namespace

int MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType) {
  MessageBoxes& boxes = messageBoxes();
  std::lock_guard<std::mutex> lock(boxes.mutex);
  int answer = defaultAnswerOf(uType);
  // A queued answer is not checked against the box's type: a queued IDNO is returned even for a
  // box that has only an OK button.
  if (!boxes.queuedAnswers.empty()) {
    answer = boxes.queuedAnswers.front();
    boxes.queuedAnswers.pop_front();
  }
  boxes.transcript.push_back(
      HeadlessMessageBox{hWnd, lpText == nullptr ? "" : lpText, lpCaption == nullptr ? "Error" : lpCaption, uType,
                         answer});
  return answer;
}

void Headless_QueueMessageBoxAnswer(int answer) {
  MessageBoxes& boxes = messageBoxes();
  std::lock_guard<std::mutex> lock(boxes.mutex);
  boxes.queuedAnswers.push_back(answer);
}

std::vector<HeadlessMessageBox> Headless_MessageBoxes() {
  MessageBoxes& boxes = messageBoxes();
  std::lock_guard<std::mutex> lock(boxes.mutex);
  return boxes.transcript;
}

void Headless_ClearMessageBoxes() {
  MessageBoxes& boxes = messageBoxes();
  std::lock_guard<std::mutex> lock(boxes.mutex);
  boxes.queuedAnswers.clear();
  boxes.transcript.clear();
}
