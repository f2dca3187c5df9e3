#include "tessaron/model/Mapping.h"

#include <utility>

#include <boost/optional.hpp>

#include "kestrum/Reaper.h"
#include "kestrum/Track.h"
#include "tessaron/model/AbsoluteMode.h"
#include "tessaron/model/JsonAccessors.h"
#include "tessaron/model/ModeFactories.h"
#include "tessaron/model/RelativeMode.h"
#include "tessaron/model/SourceFactories.h"
#include "tessaron/model/ToggleMode.h"
#include "tessaron/targets/TargetFactories.h"

namespace tessaron {

std::shared_ptr<Mapping> Mapping::create(TargetContext targetContext, Owner& owner, std::unique_ptr<Source> source,
                                         std::unique_ptr<Mode> mode, std::unique_ptr<Target> target,
                                         bool controlIsEnabled, bool feedbackIsEnabled, std::string name) {
  return std::shared_ptr<Mapping>(new Mapping(std::move(targetContext), owner, std::move(source), std::move(mode),
                                              std::move(target), controlIsEnabled, feedbackIsEnabled,
                                              std::move(name)));
}

std::shared_ptr<Mapping> Mapping::createDefault(TargetContext targetContext, Owner& owner, std::string name) {
  std::unique_ptr<Target> target = createDefaultTarget(targetContext);
  return create(std::move(targetContext), owner, createDefaultSource(owner), createDefaultMode(), std::move(target),
                true, true, std::move(name));
}

std::shared_ptr<Mapping> Mapping::createCopy(const Mapping& other, std::string name) {
  return create(other.targetContext, other.owner, other.source.get()->clone(), other.mode.get()->clone(),
                other.target.get()->clone(), other.controlIsEnabled.get(), other.feedbackIsEnabled.get(),
                std::move(name));
}

Mapping::Mapping(TargetContext targetContext, Owner& owner, std::unique_ptr<Source> source,
                 std::unique_ptr<Mode> mode, std::unique_ptr<Target> target, bool controlIsEnabled,
                 bool feedbackIsEnabled, std::string name)
    : source(std::move(source)),
      mode(std::move(mode)),
      target(std::move(target)),
      controlIsEnabled(controlIsEnabled),
      feedbackIsEnabled(feedbackIsEnabled),
      name(std::move(name)),
      targetContext(std::move(targetContext)),
      owner(owner) {
  // Observers of one property run in subscription order: a replaced target gets its fitting mode before feedback
  // is re-evaluated.
  wireModeChoice();
  wireProjectDirtyFlag();
  wireFeedbackConditions();
}

Mapping::~Mapping() {
  feedbackSubscriptions.unsubscribeAll();
  feedbackConditionsSubscription.unsubscribe();
  modeChoiceSubscription.unsubscribe();
  projectDirtySubscription.unsubscribe();
  ownPropertySubscriptions.unsubscribeAll();
}

template <class T, class F>
rx::Subscription Mapping::subscribeWhileAlive(const rx::Observable<T>& stream, F reaction) {
  const bool wasSubscribing = std::exchange(isSubscribing, true);
  rx::Subscription subscription = stream.subscribe([this, token = aliveToken.acquire(), reaction](const T&) {
    if (token.isAlive() && !isSubscribing) {
      reaction();
    }
  });
  isSubscribing = wasSubscribing;
  return subscription;
}

void Mapping::wireModeChoice() {
  ownPropertySubscriptions.add(subscribeWhileAlive(rx::merge(source.changed(), target.changed()), [this] {
    autoDetectMode();
    subscribeToModeChoiceTriggers();
  }));
  subscribeToModeChoiceTriggers();
}

void Mapping::subscribeToModeChoiceTriggers() {
  modeChoiceSubscription.unsubscribe();
  modeChoiceSubscription = subscribeWhileAlive(rx::merge(source.get()->changed(), target.get()->changed()),
                                               [this] { autoDetectMode(); });
}

void Mapping::wireProjectDirtyFlag() {
  const rx::Observable<bool> configurationChanged = rx::merge(
      source.changed(), mode.changed(), target.changed(), controlIsEnabled.changed(), feedbackIsEnabled.changed());
  ownPropertySubscriptions.add(subscribeWhileAlive(configurationChanged, [this] {
    owner.setProjectDirty();
    subscribeToProjectDirtyTriggers();
  }));
  subscribeToProjectDirtyTriggers();
}

void Mapping::subscribeToProjectDirtyTriggers() {
  projectDirtySubscription.unsubscribe();
  projectDirtySubscription = subscribeWhileAlive(
      rx::merge(source.get()->changed(), mode.get()->changed(), target.get()->changed()),
      [this] { owner.setProjectDirty(); });
}

rx::Observable<bool> Mapping::containingTrackArmChanged() const {
  const rx::BehaviorSubject<boost::optional<kestrum::Track>> containingTrack = targetContext.containingTrack;
  return kestrum::Reaper::instance()
      .trackArmChanged()
      .filter([containingTrack](const kestrum::Track& track) {
        const boost::optional<kestrum::Track> ownTrack = containingTrack.value();
        return ownTrack && *ownTrack == track;
      })
      .map([](const kestrum::Track&) { return true; });
}

void Mapping::wireFeedbackConditions() {
  // Arm events are delivered on the thread that emits them (REAPER's main thread), like every other trigger here.
  const rx::Observable<bool> conditionsChanged =
      rx::merge(owner.ownFxEnabledChanged(), owner.sendFeedbackOnlyIfArmedChanged(), feedbackIsEnabled.changed(),
                target.changed(), owner.feedbackDeviceChanged(), containingTrackArmChanged());
  feedbackConditionsSubscription = subscribeWhileAlive(conditionsChanged, [this] { updateSubscriptions(); });
}

void Mapping::updateSubscriptions() {
  feedbackSubscriptions.unsubscribeAll();
  const Target& currentTarget = *target.get();
  // A change of the target's settings (its track chosen, or the instance's track located) can make it available.
  feedbackSubscriptions.add(subscribeWhileAlive(rx::merge(currentTarget.conditionsChanged(), currentTarget.changed()),
                                                [this] { updateSubscriptions(); }));
  if (feedbackIsEffectivelyEnabled() && owner.isFeedbackAllowed()) {
    sendFeedbackUnconditionally();
    feedbackSubscriptions.add(subscribeToTargetValueChanges());
  }
}

rx::Subscription Mapping::subscribeToTargetValueChanges() {
  // Handled in a later main-loop tick, not inside REAPER's change notification.
  return subscribeWhileAlive(target.get()->valueChanged().observeOn(kestrum::Reaper::instance().mainThreadScheduler()),
                             [this] { sendFeedbackUnconditionally(); });
}

void Mapping::processSourceValue(const SourceValue& value) {
  if (!controlIsEnabled.get()) {
    return;
  }
  const Source& currentSource = *source.get();
  mode.get()->control(currentSource.toControlValue(value), currentSource, *target.get());
}

void Mapping::sendFeedback() const {
  if (feedbackIsEffectivelyEnabled() && target.get()->conditionsAreMet()) {
    sendFeedbackUnconditionally();
  }
}

void Mapping::sendFeedbackUnconditionally() const { mode.get()->feedback(*source.get(), *target.get()); }

bool Mapping::feedbackIsEffectivelyEnabled() const { return feedbackIsEnabled.get() && target.get()->isAvailable(); }

void Mapping::autoDetectMode() {
  if (owner.isLoadingState() || !owner.isAlwaysAutoDetectMode()) {
    return;
  }
  if (!modeFits()) {
    mode.set(createSuitableMode());
  }
  mode.get()->adjustToTarget(*source.get(), *target.get());
}

bool Mapping::modeFits() const {
  const ModeType modeType = mode.get()->getType();
  const Target& currentTarget = *target.get();
  switch (source.get()->getCharacter()) {
    case SourceCharacter::KnobOrFader:
      return modeType == ModeType::Absolute;
    case SourceCharacter::Switch:
      if (modeType == ModeType::Relative) {
        const TargetCharacter character = currentTarget.getCharacter();
        return currentTarget.wantsIncrements() || character == TargetCharacter::Discrete ||
               character == TargetCharacter::Continuous;
      }
      return !currentTarget.wantsIncrements();
    case SourceCharacter::Encoder1:
    case SourceCharacter::Encoder2:
    case SourceCharacter::Encoder3:
      return modeType == ModeType::Relative;
  }
  return false;
}

std::unique_ptr<Mode> Mapping::createSuitableMode() const {
  const Target& currentTarget = *target.get();
  switch (source.get()->getCharacter()) {
    case SourceCharacter::KnobOrFader:
      return std::make_unique<AbsoluteMode>();
    case SourceCharacter::Switch:
      if (currentTarget.wantsIncrements()) {
        return std::make_unique<RelativeMode>();
      }
      switch (currentTarget.getCharacter()) {
        case TargetCharacter::Switch:
          return std::make_unique<ToggleMode>();
        case TargetCharacter::Discrete:
          return std::make_unique<RelativeMode>();
        case TargetCharacter::Trigger:
        case TargetCharacter::Continuous:
          return std::make_unique<AbsoluteMode>();
      }
      break;
    case SourceCharacter::Encoder1:
    case SourceCharacter::Encoder2:
    case SourceCharacter::Encoder3:
      return std::make_unique<RelativeMode>();
  }
  return std::make_unique<AbsoluteMode>();
}

picojson::object Mapping::toJson() const {
  picojson::object json;
  json["source"] = picojson::value(source.get()->toJson());
  json["target"] = picojson::value(target.get()->toJson());
  json["mode"] = picojson::value(mode.get()->toJson());
  json["controlIsEnabled"] = picojson::value(controlIsEnabled.get());
  json["feedbackIsEnabled"] = picojson::value(feedbackIsEnabled.get());
  json["name"] = picojson::value(name.get());
  return json;
}

void Mapping::updateFromJson(const picojson::object& json) {
  // Everything is read before anything is set, so a malformed object leaves the mapping as it was.
  std::unique_ptr<Source> newSource;
  if (const boost::optional<picojson::object> sourceJson = getOptionalJsonObject(json, "source")) {
    newSource = sourceFromJson(*sourceJson, owner);
  }
  std::unique_ptr<Target> newTarget;
  if (const boost::optional<picojson::object> targetJson = getOptionalJsonObject(json, "target")) {
    newTarget = targetFromJson(*targetJson, targetContext);
  }
  std::unique_ptr<Mode> newMode;
  if (const boost::optional<picojson::object> modeJson = getOptionalJsonObject(json, "mode")) {
    newMode = modeFromJson(*modeJson);
  }
  const boost::optional<bool> newControlIsEnabled = getOptionalJsonBool(json, "controlIsEnabled");
  const boost::optional<bool> newFeedbackIsEnabled = getOptionalJsonBool(json, "feedbackIsEnabled");
  const boost::optional<std::string> newName = getOptionalJsonString(json, "name");
  if (newSource) {
    source.set(std::move(newSource));
  }
  if (newTarget) {
    target.set(std::move(newTarget));
  }
  if (newMode) {
    mode.set(std::move(newMode));
  }
  if (newControlIsEnabled) {
    controlIsEnabled.set(*newControlIsEnabled);
  }
  if (newFeedbackIsEnabled) {
    feedbackIsEnabled.set(*newFeedbackIsEnabled);
  }
  if (newName) {
    name.set(*newName);
  }
}

}  // namespace tessaron
