#pragma once

#include <functional>

#include <boost/optional.hpp>

namespace tessaron {

// The instance's answer to "is feedback allowed?", which every mapping asks when it wires its feedback. Finding it out
// can mean reading the containing track's whole state chunk (its auto-arm mode), which REAPER writes with the state of
// every plug-in on the track, this instance's own among them: asked by each of N mappings, one event would cost N such
// reads. So while the instance walks its mappings for one event (a Walk is alive), the first answer serves the rest of
// the walk. A walk that begins inside another (an event that arrives during the walk) asks anew, and the answer is
// forgotten when the outermost walk ends: REAPER tells nobody when a track's auto-arm mode changes, so no answer may
// outlive the event that asked. Outside a walk every question is answered anew.
//
// Main thread, as the mappings' wiring.
class FeedbackAllowedMemo {
 public:
  // One walk over the mappings: the scope in which an answer is kept.
  class Walk {
   public:
    explicit Walk(FeedbackAllowedMemo& memo);
    ~Walk();
    Walk(const Walk&) = delete;
    Walk& operator=(const Walk&) = delete;

   private:
    FeedbackAllowedMemo& memo_;
  };

  // decide: the rule itself, asked at most once per walk.
  explicit FeedbackAllowedMemo(std::function<bool()> decide);
  FeedbackAllowedMemo(const FeedbackAllowedMemo&) = delete;
  FeedbackAllowedMemo& operator=(const FeedbackAllowedMemo&) = delete;

  bool isAllowed();

 private:
  std::function<bool()> decide_;
  int openWalks_ = 0;
  boost::optional<bool> answer_;
};

}  // namespace tessaron
