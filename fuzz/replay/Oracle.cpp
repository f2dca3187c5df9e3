#include "fuzz/replay/Oracle.h"

#include <algorithm>
#include <string>
#include <utility>

#include "fuzz/FuzzTarget.h"
#include "sim/Host.h"
#include "tessaron/targets/TargetFactories.h"
#include "tessaron/targets/TargetType.h"
#include "tessaron/targets/TrackTarget.h"
#include "tessaron/targets/VirtualTrack.h"

namespace tessaron::fuzz::replay {

namespace {

// The message is built only when the check fails.
template <class Message>
void require(bool condition, Message message) {
  if (!condition) {
    const std::string text = message();
    check(false, text.c_str());
  }
}

// Indexes beyond every send a track of the scene can have.
constexpr int sendIndexes = 16;

}  // namespace

Oracle::Oracle(Scene& scene) : scene_(scene) {}

void Oracle::openInstance() {
  scene_.openInstance([this] {
    // The new surface has read REAPER's state, and nothing was reported to it yet.
    stale_.clear();
    reports_.clear();
    noticeWaiting_ = false;
    feedback_.clear();
    announcedTracks_ = reaperTracks();
    watch_.subscribe(scene_.helperSurface(), scene_.instance());
  });
  checkAfterStep();
}

void Oracle::closeInstance() {
  watch_.unsubscribe();
  scene_.closeInstance();
}

void Oracle::reported(const Report& report, bool isTouch) { reports_.add(report, isTouch); }

void Oracle::sendsRenumbered(MediaTrack* track) {
  for (MediaTrack* each : track != nullptr ? std::vector<MediaTrack*>{track} : scene_.handles()) {
    for (int index = 0; index < sendIndexes; ++index) {
      stale_.insert(Thing{ValueKind::sendVolume, each, {}, index});
      stale_.insert(Thing{ValueKind::sendPan, each, {}, index});
    }
  }
}

void Oracle::changedOnMainThread(const Thing& value) {
  const bool cachedByTrack =
      std::find(std::begin(cachedTrackValues), std::end(cachedTrackValues), value.kind) != std::end(cachedTrackValues);
  // The surface ignores a value of a track it does not know yet; it reads the track when it learns of it.
  if (!cachedByTrack || isAnnounced(value.track)) {
    stale_.erase(value);
  }
}

// --- Steps ---

void Oracle::inPhase(Phase phase, const std::function<void()>& step) {
  const Targets before = targetsNow();
  phase_ = phase;
  touchedInPhase_.clear();
  lastTouchPlace_.reset();
  droppedInPhase_ = false;
  step();
  phase_ = Phase::quiet;
  require(phase == Phase::tick || !droppedInPhase_, [] { return std::string("reports were dropped outside a tick"); });
  checkLearnedTargets(before, phase);
  checkAfterStep();
}

void Oracle::quietStep(const std::function<void()>& step) { inPhase(Phase::quiet, step); }

void Oracle::gesture(const std::optional<Thing>& touched, const std::function<void()>& step) {
  gestureTouch_ = touched;
  inPhase(Phase::gesture, step);
  gestureTouch_.reset();
}

void Oracle::runLearnAction() {
  const std::shared_ptr<Mapping> learnedBefore = scene_.instance().mappingList().mappingBeingSourceLearned.get();
  const Targets before = targetsNow();
  inPhase(Phase::learnAction, [this] { scene_.reaper().runAction(scene_.learnAction()); });
  // The action arms the instance's track, as REAPER's main thread announces.
  changedOnMainThread(Thing{ValueKind::recArm, scene_.ownTrack(), {}, -1});
  checkLearnActionChoice(learnedBefore, before);
}

void Oracle::tick() {
  const bool overflows = reports_.overflows();
  coverReportedValues();
  inPhase(Phase::tick, [this] { scene_.reaper().runMainLoopCycle(); });
  require(droppedInPhase_ == overflows, [&] {
    return "the tick " + std::string(overflows ? "dropped no report" : "dropped reports") + " after " +
           std::to_string(reports_.distinctCount()) + " distinct things were reported";
  });
  reports_.clear();
  checkAnnouncedTracks();
  checkCachedTrackValues();
  checkFeedback();
  checkCalls();
}

void Oracle::coverReportedValues() {
  // After an overflow the tick reads REAPER's state again, and every instance resends all its feedback.
  if (reports_.overflows()) {
    stale_.clear();
    return;
  }
  const bool rescans = std::any_of(reports_.reports().begin(), reports_.reports().end(),
                                   [](const Report& report) { return report.entry == ReportEntry::trackList; });
  // A rescan learns every track REAPER has, with its values.
  if (rescans) {
    for (MediaTrack* track : scene_.tracks()) {
      if (!isAnnounced(track)) {
        coverTrack(track);
      }
    }
  }
  for (const Report& report : reports_.reports()) {
    for (const Thing& value : ReportLog::valuesNamedNow(report)) {
      const bool cachedByTrack = std::find(std::begin(cachedTrackValues), std::end(cachedTrackValues), value.kind) !=
                                 std::end(cachedTrackValues);
      if (!cachedByTrack || rescans || isAnnounced(value.track)) {
        stale_.erase(value);
      }
    }
  }
}

void Oracle::coverTrack(MediaTrack* track) {
  for (const ValueKind kind : cachedTrackValues) {
    stale_.erase(Thing{kind, track, {}, -1});
  }
}

std::set<std::string> Oracle::reaperTracks() const {
  std::set<std::string> guids;
  for (MediaTrack* track : scene_.tracks()) {
    guids.insert(trackGuidOf(track));
  }
  return guids;
}

// --- What the watch hears ---

void Oracle::eventOnThread(std::thread::id thread) {
  require(thread == mainThread_, [] { return std::string("an event of the surface came off the main thread"); });
  require(phase_ != Phase::probe, [] {
    return std::string("the surface's cache differs from REAPER: REAPER's report of the value it holds was news");
  });
}

void Oracle::touched(const Thing& thing) {
  switch (phase_) {
    case Phase::gesture:
      require(gestureTouch_ && *gestureTouch_ == thing,
              [&] { return "a gesture on the main thread gave a touch of another thing: " + describe(thing); });
      break;
    case Phase::learnAction:
      require(thing == Thing{ValueKind::recArm, scene_.ownTrack(), {}, -1},
              [&] { return "the learn action gave a touch: " + describe(thing); });
      break;
    case Phase::tick:
      touchedInTick(thing);
      break;
    default:
      require(false, [&] { return "a touch where nothing was touched: " + describe(thing); });
  }
}

void Oracle::touchedInTick(const Thing& thing) {
  const std::vector<std::size_t> places = reports_.touchesOf(thing);
  require(!places.empty(), [&] {
    return "a replay was a touch of a thing no report touched, or in a layout that changed since: " + describe(thing);
  });
  // The replays come in the order of their reports' newest arrival.
  const auto inOrder = std::find_if(places.begin(), places.end(), [this](std::size_t place) {
    return !lastTouchPlace_ || place >= *lastTouchPlace_;
  });
  require(inOrder != places.end(), [&] {
    return "a replay's touch came before the touch of a report that arrived earlier: " + describe(thing);
  });
  lastTouchPlace_ = *inOrder;
}

void Oracle::touchedParameter(const kestrum::Parameter& parameter) {
  touchedInPhase_.push_back(parameter.clone());
  // The learn action's own arming is no touch of the user's (it keeps the last touched parameter).
  if (phase_ != Phase::learnAction) {
    lastTouched_ = parameter.clone();
  }
}

void Oracle::feedbackSent(const FeedbackMessageFromSource& message) {
  if (phase_ == Phase::feedbackProbe) {
    probed_ = message.getMessages();
    return;
  }
  bool mayLag = true;
  for (const std::shared_ptr<Mapping>& mapping : scene_.instance().mappings()) {
    if (mapping->source.get().get() == message.getSource()) {
      const std::optional<Thing> value = followedValue(*mapping);
      mayLag = value && stale_.count(*value) != 0;
    }
  }
  feedback_.insert_or_assign(message.getSourceId(), Feedback{message.getMessages(), mayLag});
}

// --- Checks ---

void Oracle::checkAfterStep() {
  if (scene_.instanceIsOpen()) {
    require(!scene_.helperSurface().isPropagatingTrackSetChanges(),
            [] { return std::string("the surface still awaits track titles"); });
  }
  checkCalls();
}

void Oracle::checkCalls() {
  for (const sim::ApiCall& call : scene_.reaper().calls()) {
    require(call.thread == mainThread_, [&] { return "REAPER was called off the main thread: " + call.function; });
  }
  scene_.reaper().clearCallLog();
}

void Oracle::checkAnnouncedTracks() {
  require(announcedTracks_ == reaperTracks(),
          [] { return std::string("the tracks the surface announced are not REAPER's"); });
}

void Oracle::checkCachedTrackValues() {
  IReaperControlSurface& surface = scene_.surface();
  phase_ = Phase::probe;
  for (MediaTrack* track : scene_.tracks()) {
    const auto reported = [this, track](ValueKind kind) { return stale_.count(Thing{kind, track, {}, -1}) == 0; };
    if (reported(ValueKind::volume)) {
      surface.SetSurfaceVolume(track, GetMediaTrackInfo_Value(track, "D_VOL"));
    }
    if (reported(ValueKind::pan)) {
      surface.SetSurfacePan(track, GetMediaTrackInfo_Value(track, "D_PAN"));
    }
    if (reported(ValueKind::mute)) {
      surface.SetSurfaceMute(track, GetMediaTrackInfo_Value(track, "B_MUTE") != 0);
    }
    if (reported(ValueKind::solo)) {
      surface.SetSurfaceSolo(track, GetMediaTrackInfo_Value(track, "I_SOLO") != 0);
    }
    if (reported(ValueKind::selected)) {
      surface.SetSurfaceSelected(track, GetMediaTrackInfo_Value(track, "I_SELECTED") != 0);
    }
    if (reported(ValueKind::recArm)) {
      surface.SetSurfaceRecArm(track, GetMediaTrackInfo_Value(track, "I_RECARM") != 0);
    }
    if (reported(ValueKind::inputMonitoring)) {
      int mode = static_cast<int>(GetMediaTrackInfo_Value(track, "I_RECMON"));
      surface.Extended(CSURF_EXT_SETINPUTMONITOR, track, &mode, nullptr);
    }
  }
  phase_ = Phase::quiet;
}

void Oracle::checkFeedback() {
  Tessaron& instance = scene_.instance();
  // What isFeedbackAllowed asks, but for the arm of the own track, which does not count here (its feedback goes
  // out whether the track is armed or not): asking that reads the track's whole state.
  if (!instance.feedbackDevice.get() || !instance.ownFxIsEnabled()) {
    return;
  }
  for (const std::shared_ptr<Mapping>& mapping : instance.mappings()) {
    if (!mapping->feedbackIsEffectivelyEnabled() || !mapping->target.get()->conditionsAreMet()) {
      continue;
    }
    const std::optional<Thing> value = followedValue(*mapping);
    const auto last = feedback_.find(mapping->source.get()->getId());
    if (!value || stale_.count(*value) != 0 || last == feedback_.end() || last->second.mayLag) {
      continue;
    }
    // What the mapping sends for REAPER's value now.
    phase_ = Phase::feedbackProbe;
    probed_.reset();
    mapping->sendFeedbackUnconditionally();
    phase_ = Phase::quiet;
    require(!probed_ || *probed_ == last->second.messages,
            [&] { return "the last feedback of " + describe(*value) + " is not what REAPER's value gives"; });
  }
}

Oracle::Targets Oracle::targetsNow() {
  Targets targets;
  if (scene_.instanceIsOpen()) {
    for (const std::shared_ptr<Mapping>& mapping : scene_.instance().mappings()) {
      targets[mapping.get()] = mapping->target.get().get();
    }
  }
  return targets;
}

std::unique_ptr<kestrum::Parameter> Oracle::standsFor(const Target& target) {
  if (std::unique_ptr<kestrum::Parameter> parameter = target.createParameter()) {
    return parameter;
  }
  // A target of the instance's own track keeps no track of its own, so it gives no parameter; it stands for the
  // own track's.
  const auto* trackTarget = dynamic_cast<const TrackTarget*>(&target);
  const boost::optional<kestrum::Track> own = scene_.instance().containingTrack().value();
  if (trackTarget == nullptr || trackTarget->virtualTrack.get().getKind() != VirtualTrackKind::This || !own) {
    return nullptr;
  }
  const std::unique_ptr<Target> onOwnTrack = target.clone();
  dynamic_cast<TrackTarget&>(*onOwnTrack).virtualTrack.set(makeParticularVirtualTrack(*own));
  return onOwnTrack->createParameter();
}

std::optional<Thing> Oracle::followedValue(const Mapping& mapping) {
  try {
    const std::unique_ptr<kestrum::Parameter> parameter = standsFor(*mapping.target.get());
    return parameter ? thingOf(*parameter) : std::nullopt;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

void Oracle::checkLearnedTargets(const Targets& before, Phase phase) {
  for (const auto& [learning, learned] : targetsNow()) {
    const Mapping* const mapping = learning;
    const Target* const target = learned;
    const auto was = before.find(mapping);
    if (was != before.end() && was->second == target) {
      continue;
    }
    // An action run on the main thread: the learn action is the only one the input runs.
    if (target->getType() == TargetType::Action) {
      require(phase == Phase::learnAction, [] { return std::string("an action target was learned in no action"); });
      continue;
    }
    const std::unique_ptr<kestrum::Parameter> parameter = standsFor(*target);
    const bool touched =
        parameter && std::any_of(touchedInPhase_.begin(), touchedInPhase_.end(),
                                 [&](const std::unique_ptr<kestrum::Parameter>& each) { return *each == *parameter; });
    // The learn action adds the mapping of the parameter touched last: checked as its choice.
    const bool addedByTheLearnAction = phase == Phase::learnAction && was == before.end();
    require(touched || addedByTheLearnAction, [&] {
      const std::optional<Thing> value = parameter ? thingOf(*parameter) : std::nullopt;
      return "a target was learned that nobody touched: " +
             (value ? describe(*value) : "a target of type " + std::to_string(static_cast<int>(target->getType())));
    });
  }
}

bool Oracle::standsForLastTouched(const Target& target) {
  const std::unique_ptr<kestrum::Parameter> parameter = standsFor(target);
  return parameter && *parameter == *lastTouched_;
}

void Oracle::checkLearnActionChoice(const std::shared_ptr<Mapping>& learnedBefore, const Targets& before) {
  const std::shared_ptr<Mapping> learned = scene_.instance().mappingList().mappingBeingSourceLearned.get();
  const auto learnedTheAction = [&before](const std::shared_ptr<Mapping>& mapping) {
    const auto was = before.find(mapping.get());
    return was != before.end() && was->second != mapping->target.get().get() &&
           mapping->target.get()->getType() == TargetType::Action;
  };
  // A mapping being target-learned meanwhile learns the action itself (checked with the learned targets). What the
  // parameter touched last named may be gone; what the action makes of it then is not the replay's concern.
  if (!lastTouched_ || !namesSomethingLive(*lastTouched_) || (learned && learnedTheAction(learned)) ||
      (learnedBefore && learnedTheAction(learnedBefore))) {
    return;
  }
  // Run again for the mapping it learns already, the action stops learning.
  require(learned ? standsForLastTouched(*learned->target.get())
                  : learnedBefore && standsForLastTouched(*learnedBefore->target.get()),
          [] { return std::string("the learn action did not learn for the parameter touched last"); });
}

}  // namespace tessaron::fuzz::replay
