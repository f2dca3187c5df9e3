#pragma once
// What the replay of reports made on another thread must give, and the checks of it. The fuzz target's steps tell
// the oracle what they did (a report made on the reporting thread, a value changed without a word, a user's touch on
// the main thread); the oracle runs each step in its phase, hears the system through a SurfaceWatch, and checks:
//
// - nothing is handled off the main thread (every event of the surface comes on it) and no REAPER call is made there;
// - a touch names a thing that was touched, in an FX layout that still holds: on the main thread the thing the
//   user's gesture touched at once; in a tick a thing that a report of the reporting thread named when it was made,
//   as a touch (an FX parameter's only with the thread's own last-touched notice, a send's never), while the FX
//   chains of its track are what they were then, in the order of the reports' newest arrival; nowhere else any
//   touch;
// - a target learned (a mapping's new target) stands for a touch heard in the same step, or for an action run on the
//   main thread in it; the learn action picks the parameter touched last;
// - after every tick: the surface dropped reports exactly when more than 4,096 things were reported since the last
//   one; the tracks it announced are REAPER's; its cache holds REAPER's value of every track value that REAPER
//   reported since it last changed (a probe: REAPER's own main-thread report of the value it holds is nothing new);
//   no title is pending; and the last feedback of every followed value equals what REAPER's value gives, for every
//   value REAPER reported since it last changed (feedback sent while a value was changed without a word is left
//   alone until the next feedback of it).
//
// Main thread.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "fuzz/replay/ReportLog.h"
#include "fuzz/replay/Scene.h"
#include "fuzz/replay/SurfaceWatch.h"
#include "fuzz/replay/Things.h"
#include "kestrum/MidiMessage.h"

namespace tessaron::fuzz::replay {

class Oracle final : public Listener {
 public:
  explicit Oracle(Scene& scene);

  // The instance, with the surface it made, as the scene opens it; and its close.
  void openInstance();
  void closeInstance();

  // --- What the steps did ---
  // A report made on the reporting thread (the step has run); `isTouch` when it was made as a touch.
  void reported(const Report& report, bool isTouch);
  ReportLog& reportLog() { return reports_; }
  // The reporting thread's last-touched notice: noted while the surface is live, taken by its next FX-parameter
  // report.
  void noticeReported() { noticeWaiting_ = true; }
  bool takeNotice() { return std::exchange(noticeWaiting_, false); }
  // REAPER changed the value and told nobody.
  void changedSilently(const Thing& value) { stale_.insert(value); }
  // REAPER's sends of the track (null: of every track) may stand at other indexes now; REAPER tells nobody.
  void sendsRenumbered(MediaTrack* track);
  // REAPER announced the value's change on the main thread (the surface learned it, if it knows the track).
  void changedOnMainThread(const Thing& value);

  // --- Steps, each in its phase and checked afterwards ---
  // Nothing may be a touch.
  void quietStep(const std::function<void()>& step);
  // The user's gesture on the main thread: only the thing touched may be a touch.
  void gesture(const std::optional<Thing>& touched, const std::function<void()>& step);
  // The learn action, run as from the action list.
  void runLearnAction();
  // A main-loop tick.
  void tick();

  // --- Listener ---
  void eventOnThread(std::thread::id thread) override;
  void touched(const Thing& thing) override;
  void touchedParameter(const kestrum::Parameter& parameter) override;
  void trackAdded(const std::string& guid) override { announcedTracks_.insert(guid); }
  void trackRemoved(const std::string& guid) override { announcedTracks_.erase(guid); }
  void reportsDropped() override { droppedInPhase_ = true; }
  void feedbackSent(const FeedbackMessageFromSource& message) override;

 private:
  enum class Phase { quiet, gesture, learnAction, tick, probe, feedbackProbe };
  using Messages = std::array<kestrum::MidiMessage, 2>;
  struct Feedback {
    Messages messages;
    // Sent while the value was changed without a word: it need not follow REAPER until it is sent again.
    bool mayLag = false;
  };
  using Targets = std::map<const Mapping*, const Target*>;

  // Runs the step in the phase; then checks what every step must leave.
  void inPhase(Phase phase, const std::function<void()>& step);
  // A touch in a tick: of what a report touched, in the order of the reports.
  void touchedInTick(const Thing& thing);
  void checkAfterStep();
  // What the tick will replay: the values it reads from REAPER, the tracks it learns.
  void coverReportedValues();
  void checkAnnouncedTracks();
  void checkCachedTrackValues();
  void checkFeedback();
  void checkLearnedTargets(const Targets& before, Phase phase);
  void checkLearnActionChoice(const std::shared_ptr<Mapping>& learnedBefore, const Targets& before);
  void checkCalls();
  Targets targetsNow();
  // The parameter the target stands for (learning relates targets to touches through it), or none.
  std::unique_ptr<kestrum::Parameter> standsFor(const Target& target);
  std::optional<Thing> followedValue(const Mapping& mapping);
  bool standsForLastTouched(const Target& target);
  // The surface learned REAPER's values of the track (a rescan found it).
  void coverTrack(MediaTrack* track);
  // REAPER's normal tracks, by GUID.
  std::set<std::string> reaperTracks() const;
  bool isAnnounced(MediaTrack* track) const { return announcedTracks_.count(trackGuidOf(track)) != 0; }

  Scene& scene_;
  SurfaceWatch watch_{*this};
  const std::thread::id mainThread_ = std::this_thread::get_id();
  Phase phase_ = Phase::quiet;
  std::optional<Thing> gestureTouch_;
  ReportLog reports_;
  bool noticeWaiting_ = false;
  // Values REAPER changed without a word since it last reported them.
  std::set<Thing> stale_;
  // The tracks the surface announced, by GUID.
  std::set<std::string> announcedTracks_;
  // Heard in the current phase.
  bool droppedInPhase_ = false;
  std::vector<std::unique_ptr<kestrum::Parameter>> touchedInPhase_;
  // The place of the report that the last touch in the tick replayed (see ReportLog::touchesOf).
  std::optional<std::size_t> lastTouchPlace_;
  std::optional<Messages> probed_;
  // The parameter touched last, as the learn action keeps it (it outlives the instance).
  std::unique_ptr<kestrum::Parameter> lastTouched_;
  std::map<std::uint64_t, Feedback> feedback_;
};

}  // namespace tessaron::fuzz::replay
