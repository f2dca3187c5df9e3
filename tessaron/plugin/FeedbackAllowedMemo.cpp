#include "tessaron/plugin/FeedbackAllowedMemo.h"

#include <utility>

#include "kestrum/MainThread.h"

namespace tessaron {

FeedbackAllowedMemo::Walk::Walk(FeedbackAllowedMemo& memo) : memo_(memo) {
  kestrum::expectMainThread("FeedbackAllowedMemo::Walk");
  ++memo_.openWalks_;
  // A new event: whatever was answered before it may no longer hold.
  memo_.answer_ = boost::none;
}

FeedbackAllowedMemo::Walk::~Walk() {
  if (--memo_.openWalks_ == 0) {
    memo_.answer_ = boost::none;
  }
}

FeedbackAllowedMemo::FeedbackAllowedMemo(std::function<bool()> decide) : decide_(std::move(decide)) {}

bool FeedbackAllowedMemo::isAllowed() {
  if (openWalks_ == 0) {
    return decide_();
  }
  if (!answer_) {
    answer_ = decide_();
  }
  return *answer_;
}

}  // namespace tessaron
