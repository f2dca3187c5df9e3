/*
 * Joins one source, one mode and one target and keeps the mode fitting the other two. A control
 * value passes from the source's conversion through the mode to the target; in the other
 * direction, a change of the target's value makes the mode compute feedback for the source.
 * Construction only stores the parts: wireReactions() then connects them, and
 * updateSubscriptions() starts feedback as a separate step. Changes of the parts end in reaction
 * functions that inform the owner and may choose another mode. unwire() undoes the connections,
 * and rewire() restores them without sending.
 */
#include "tessaron/model/Mapping.h"

#include <string_view>
#include <utility>

#include <boost/optional.hpp>

#include "kestrum/Reaper.h"
#include "tessaron/model/AbsoluteMode.h"
#include "tessaron/model/JsonAccessors.h"
#include "tessaron/model/ModeFactories.h"
#include "tessaron/model/OwnChangeScope.h"
#include "tessaron/model/RelativeMode.h"
#include "tessaron/model/SourceFactories.h"
#include "tessaron/model/ToggleMode.h"
#include "tessaron/targets/TargetFactories.h"

namespace tessaron {

// Wires the reactions but starts no feedback: there are no target subscriptions until
// updateSubscriptions() first runs, for example when the target is replaced or
// feedbackConditionsChanged() is called.
std::shared_ptr<Mapping> Mapping::create(TargetContext targetContext, Owner& owner, std::unique_ptr<Source> source,
                                         std::unique_ptr<Mode> mode, std::unique_ptr<Target> target,
                                         bool controlIsEnabled, bool feedbackIsEnabled, std::string name) {
  std::shared_ptr<Mapping> mapping(new Mapping(std::move(targetContext), owner, std::move(source), std::move(mode),
                                               std::move(target), controlIsEnabled, feedbackIsEnabled,
                                               std::move(name)));
  mapping->wireReactions();
  return mapping;
}

std::shared_ptr<Mapping> Mapping::createDefault(TargetContext targetContext, Owner& owner, std::string name) {
  // Made in its own statement because the call below moves targetContext away, and the order in
  // which arguments are evaluated is not fixed.
  std::unique_ptr<Target> target = createDefaultTarget(targetContext);
  return create(std::move(targetContext), owner, createDefaultSource(owner), createDefaultMode(), std::move(target),
                true, true, std::move(name));
}

std::shared_ptr<Mapping> Mapping::createFromJson(TargetContext targetContext, Owner& owner,
                                                 const picojson::object& json, std::string defaultName) {
  std::shared_ptr<Mapping> mapping = readFromJson(std::move(targetContext), owner, json, std::move(defaultName));
  mapping->wire();
  return mapping;
}

std::shared_ptr<Mapping> Mapping::readFromJson(TargetContext targetContext, Owner& owner,
                                               const picojson::object& json, std::string defaultName) {
  JsonParts parts = readJsonParts(json, targetContext, owner);
  // Determined before the defaults below fill the gaps. A missing mode is chosen later only if the
  // JSON gave a source or a target: with just a name, all three parts are defaults and the default
  // mode stays.
  const bool modeNeedsChoosing = !parts.mode && (parts.source || parts.target);
  if (!parts.source) {
    parts.source = createDefaultSource(owner);
  }
  if (!parts.target) {
    parts.target = createDefaultTarget(targetContext);
  }
  if (!parts.mode) {
    parts.mode = createDefaultMode();
  }
  std::shared_ptr<Mapping> mapping(new Mapping(std::move(targetContext), owner, std::move(parts.source),
                                               std::move(parts.mode), std::move(parts.target),
                                               parts.controlIsEnabled.value_or(true),
                                               parts.feedbackIsEnabled.value_or(true),
                                               parts.name.value_or(std::move(defaultName))));
  // Only noted here, because the mapping is returned unwired; wire() acts on it.
  mapping->modeNeedsChoosing = modeNeedsChoosing;
  return mapping;
}

void Mapping::wire() {
  // The reactions come first, so that a mode chosen below runs modeReplaced() and gets its own
  // settings reaction.
  wireReactions();
  // Built whole, the mapping meets none of the replacements that would choose its mode and start its feedback.
  if (std::exchange(modeNeedsChoosing, false)) {
    autoDetectMode();
  }
  updateSubscriptions();
}

// Puts an empty reaction in place of each one that wireReactions() set, on the properties and on
// the current source, mode and target. feedbackIsEvaluated keeps its value, which tells rewire()
// whether to subscribe again.
void Mapping::unwire() {
  isWired = false;
  feedbackSubscriptions.unsubscribeAll();
  source.reactWith(OwnerReaction());
  mode.reactWith(OwnerReaction());
  target.reactWith(OwnerReaction());
  controlIsEnabled.reactWith(OwnerReaction());
  feedbackIsEnabled.reactWith(OwnerReaction());
  name.reactWith(OwnerReaction());
  source.get()->reactToChangesWith(OwnerReaction());
  mode.get()->reactToChangesWith(OwnerReaction());
  target.get()->reactToChangesWith(OwnerReaction());
}

void Mapping::rewire() {
  wireReactions();
  // The argument false renews the subscriptions without sending the current value.
  if (feedbackIsEvaluated) {
    updateSubscriptions(false);
  }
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
      owner(owner) {}

// Clears the reactions while the members still exist, so that none of them reports to the mapping
// during its destruction.
Mapping::~Mapping() { unwire(); }

void Mapping::wireReactions() {
  isWired = true;
  wireOwnProperties();
  reactToSourceSettings();
  reactToModeSettings();
  reactToTargetSettings();
}

template <class T, class F>
rx::Subscription Mapping::subscribeWhileAlive(const rx::Observable<T>& stream, F reaction) {
  // The reaction reaches the mapping through a plain pointer, and a value queued for a later tick
  // could arrive after the mapping is gone. The lambda therefore holds its own token and asks it
  // first.
  return stream.subscribe([token = aliveToken.acquire(), reaction](const T&) {
    if (token.isAlive()) {
      reaction();
    }
  });
}

// Each property and each settings stream has one reaction that does all a change of it means, in a fixed order:
// choose the mode, flag the project, tell the owner of what decides the control MIDI matched, re-evaluate feedback.
// A replaced target thus gets its fitting mode before feedback is re-evaluated, and the owner's routes see the mode a
// new source chose. The mapping's own properties call it directly, without a subscription: a mapping has many
// observers, and each subscription would add to what a large list costs to build and to hold.
void Mapping::wireOwnProperties() {
  source.reactWith(OwnerReaction::of<Mapping, &Mapping::sourceReplaced>(*this));
  mode.reactWith(OwnerReaction::of<Mapping, &Mapping::modeReplaced>(*this));
  target.reactWith(OwnerReaction::of<Mapping, &Mapping::targetReplaced>(*this));
  controlIsEnabled.reactWith(OwnerReaction::of<Mapping, &Mapping::controlIsEnabledChanged>(*this));
  feedbackIsEnabled.reactWith(OwnerReaction::of<Mapping, &Mapping::feedbackIsEnabledChanged>(*this));
  name.reactWith(OwnerReaction::of<Mapping, &Mapping::nameChanged>(*this));
}

// The new source has no reaction to its settings yet, so each replacement connects it. The owner
// gets true for a replaced source, and false when only settings or the control switch changed.
void Mapping::sourceReplaced() {
  autoDetectMode();
  reactToSourceSettings();
  owner.mappingContentChanged(*this);
  owner.setProjectDirty();
  owner.controlSettingsChanged(*this, true);
}

// Feedback needs no new subscription: sendFeedbackUnconditionally() looks up the current mode at
// each call, so the existing ones use the new mode from the next value on.
void Mapping::modeReplaced() {
  owner.mappingContentChanged(*this);
  owner.setProjectDirty();
  reactToModeSettings();
}

void Mapping::targetReplaced() {
  autoDetectMode();
  reactToTargetSettings();
  owner.mappingContentChanged(*this);
  owner.setProjectDirty();
  updateSubscriptions();
}

void Mapping::controlIsEnabledChanged() {
  owner.mappingContentChanged(*this);
  owner.setProjectDirty();
  owner.controlSettingsChanged(*this, false);
}

void Mapping::feedbackIsEnabledChanged() {
  owner.mappingContentChanged(*this);
  owner.setProjectDirty();
  updateSubscriptions();
}

// The name is saved, but a new name alone does not flag the project.
void Mapping::nameChanged() { owner.mappingContentChanged(*this); }

void Mapping::reactToSourceSettings() {
  source.get()->reactToChangesWith(OwnerReaction::of<Mapping, &Mapping::sourceSettingsChanged>(*this));
}

void Mapping::sourceSettingsChanged() {
  owner.mappingContentChanged(*this);
  // A replaced mode has flagged the project already.
  if (!autoDetectMode()) {
    owner.setProjectDirty();
  }
  owner.controlSettingsChanged(*this, false);
}

void Mapping::reactToModeSettings() {
  mode.get()->reactToChangesWith(OwnerReaction::of<Mapping, &Mapping::modeSettingsChanged>(*this));
}

void Mapping::modeSettingsChanged() {
  owner.mappingContentChanged(*this);
  owner.setProjectDirty();
}

void Mapping::reactToTargetSettings() {
  target.get()->reactToChangesWith(OwnerReaction::of<Mapping, &Mapping::targetSettingsChanged>(*this));
}

void Mapping::targetSettingsChanged() {
  owner.mappingContentChanged(*this);
  if (!autoDetectMode()) {
    owner.setProjectDirty();
  }
  // A change of the target's settings (its track chosen) can make it available.
  if (feedbackIsEvaluated) {
    // The condition keeps a settings change from starting feedback in a mapping where it has not
    // been evaluated yet.
    updateSubscriptions();
  }
}

void Mapping::feedbackConditionsChanged() {
  // The instance walks its whole list; a mapping that is not wired (read by a state load that has not committed, or
  // let go of by one that has) must stay silent.
  if (isWired) {
    updateSubscriptions();
  }
}

void Mapping::updateSubscriptions(bool sendNow) {
  feedbackIsEvaluated = true;
  // Starting from none keeps repeated calls from piling up subscriptions, which would send one
  // change several times.
  feedbackSubscriptions.unsubscribeAll();
  // A change of the target's conditions (the instance's track located) can make it available; changes of its
  // settings come through the target's settings subscription.
  feedbackSubscriptions.add(
      subscribeWhileAlive(target.get()->conditionsChanged(), [this] { updateSubscriptions(); }));
  // The subscription above stays even if this test fails: it brings the mapping back here once an
  // unavailable target becomes available.
  if (feedbackIsEffectivelyEnabled() && owner.isFeedbackAllowed()) {
    if (sendNow) {
      sendFeedbackUnconditionally();
    }
    feedbackSubscriptions.add(subscribeToTargetValueChanges());
  }
}

rx::Subscription Mapping::subscribeToTargetValueChanges() {
  // Handled in a later main-loop tick, not inside REAPER's change notification.
  return subscribeWhileAlive(target.get()->valueChanged().observeOn(kestrum::Reaper::instance().mainThreadScheduler()),
                             [this] { sendFeedbackUnconditionally(); });
}

// The source is not asked whether the value matches. The caller must have made sure of it, since a
// conversion may rely on the message kind.
void Mapping::processSourceValue(const SourceValue& value) {
  if (!controlIsEnabled.get()) {
    return;
  }
  processControlValue(source.get()->toControlValue(value));
}

void Mapping::processControlValue(double controlValue) {
  if (!controlIsEnabled.get()) {
    return;
  }
  // The mode and the target are on the stack while REAPER reports the change back to whoever listens.
  const OwnChangeScope ownChange;
  mode.get()->control(controlValue, *source.get(), *target.get());
}

// Sends once on request and leaves the subscriptions alone. It also requires the target's
// conditions to be met, but does not ask the owner's isFeedbackAllowed(), as updateSubscriptions()
// does.
void Mapping::sendFeedback() const {
  if (feedbackIsEffectivelyEnabled() && target.get()->conditionsAreMet()) {
    sendFeedbackUnconditionally();
  }
}

void Mapping::sendFeedbackUnconditionally() const { mode.get()->feedback(*source.get(), *target.get()); }

bool Mapping::feedbackIsEffectivelyEnabled() const { return feedbackIsEnabled.get() && target.get()->isAvailable(); }

// Replaces the mode only if it does not fit, so a fitting one is kept, then adjusts it to the
// target in both cases. Returns true only for a replacement, which has already run modeReplaced()
// in a wired mapping. While a state loads, or with automatic choice off, the mode is left as it
// is.
bool Mapping::autoDetectMode() {
  if (owner.isLoadingState() || !owner.isAlwaysAutoDetectMode()) {
    return false;
  }
  const bool replacing = !modeFits();
  if (replacing) {
    mode.set(createSuitableMode());
  }
  mode.get()->adjustToTarget(*source.get(), *target.get());
  return replacing;
}

// Accepts more than createSuitableMode() would pick. For a Switch source on a Continuous target
// that wants no increments, that function makes an AbsoluteMode, yet an existing relative mode
// fits too and stays; on a Trigger target it would be replaced. Whatever createSuitableMode()
// makes must pass here, or each later detection would replace the mode again.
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
      // Asked before the target's character and wins over it: even a Switch target gets a
      // RelativeMode if it wants increments, the only type modeFits() accepts there.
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

// A part stays empty when its key is absent, so readFromJson() can fill in a default and
// updateFromJson() can keep what is there. A present member of the wrong JSON type throws.
Mapping::JsonParts Mapping::readJsonParts(const picojson::object& json, const TargetContext& targetContext,
                                          Owner& owner) {
  // The three objects are read where they stand (a state of many mappings is large).
  const auto memberObject = [&json](std::string_view key) -> const picojson::object* {
    const picojson::value* member = findJsonMember(json, key);
    return member ? &getJsonObject(*member) : nullptr;
  };
  JsonParts parts;
  if (const picojson::object* sourceJson = memberObject("source")) {
    parts.source = sourceFromJson(*sourceJson, owner);
  }
  if (const picojson::object* targetJson = memberObject("target")) {
    parts.target = targetFromJson(*targetJson, targetContext);
  }
  if (const picojson::object* modeJson = memberObject("mode")) {
    parts.mode = modeFromJson(*modeJson);
  }
  parts.controlIsEnabled = getOptionalJsonBool(json, "controlIsEnabled");
  parts.feedbackIsEnabled = getOptionalJsonBool(json, "feedbackIsEnabled");
  parts.name = getOptionalJsonString(json, "name");
  return parts;
}

void Mapping::updateFromJson(const picojson::object& json) {
  // Everything is read before the first property is set, so an error in reading leaves the mapping
  // unchanged.
  JsonParts parts = readJsonParts(json, targetContext, owner);
  if (parts.source) {
    source.set(std::move(parts.source));
  }
  if (parts.target) {
    target.set(std::move(parts.target));
  }
  // The mode follows the source and the target because setting those can choose a mode
  // automatically, and the one from the JSON has to prevail.
  if (parts.mode) {
    mode.set(std::move(parts.mode));
  }
  if (parts.controlIsEnabled) {
    controlIsEnabled.set(*parts.controlIsEnabled);
  }
  if (parts.feedbackIsEnabled) {
    feedbackIsEnabled.set(*parts.feedbackIsEnabled);
  }
  if (parts.name) {
    name.set(*parts.name);
  }
}

}  // namespace tessaron
