/*
 * Builds targets from a type number, saved JSON, a touched parameter or an action, and hands the
 * caller sole ownership of each. Type numbers and JSON share one switch over TargetType.
 * Parameters go through a second switch over their own type, which also binds the new target to
 * the track, send, FX or action the parameter carries, where it has one. A new target type
 * therefore needs a case in both switches. Nothing is kept between calls, and a type without a
 * case gives a null pointer, not an exception.
 */
#include "tessaron/targets/TargetFactories.h"

#include "kestrum/FxEnable.h"
#include "kestrum/FxParameter.h"
#include "kestrum/FxPreset.h"
#include "kestrum/ParameterType.h"
#include "kestrum/TrackParameter.h"
#include "kestrum/TrackSendPan.h"
#include "kestrum/TrackSendVolume.h"
#include "tessaron/model/JsonAccessors.h"
#include "tessaron/targets/ActionTarget.h"
#include "tessaron/targets/FXParameterTarget.h"
#include "tessaron/targets/FxEnableTarget.h"
#include "tessaron/targets/FxPresetTarget.h"
#include "tessaron/targets/PlayrateTarget.h"
#include "tessaron/targets/TempoTarget.h"
#include "tessaron/targets/TrackArmTarget.h"
#include "tessaron/targets/TrackMuteTarget.h"
#include "tessaron/targets/TrackPanTarget.h"
#include "tessaron/targets/TrackSelectionTarget.h"
#include "tessaron/targets/TrackSendPanTarget.h"
#include "tessaron/targets/TrackSendVolumeTarget.h"
#include "tessaron/targets/TrackSoloTarget.h"
#include "tessaron/targets/TrackVolumeTarget.h"

namespace tessaron {

using kestrum::ParameterType;

std::unique_ptr<Target> instantiateTarget(int typeId, const TargetContext& context) {
  // The subject itself is passed on, not its current value, so a target created before the
  // instance knows its track can still follow it later.
  const auto& track = context.containingTrack;
  const kestrum::Project& project = context.project;
  // With a count of 14, id 13 still gives an FX preset target, while -1 and 14 give null here. A
  // new enumerator needs the count raised as well, or its id never gets past this check.
  if (typeId < 0 || typeId >= targetTypeCount) {
    return nullptr;
  }
  // There is no default label, so a compiler with switch warnings enabled can point out an
  // enumerator without a case; such a type would end at the null return below.
  switch (static_cast<TargetType>(typeId)) {
    case TargetType::Action:
      return std::make_unique<ActionTarget>(project);
    case TargetType::FxParameter:
      return std::make_unique<FXParameterTarget>(track, project);
    case TargetType::TrackVolume:
      return std::make_unique<TrackVolumeTarget>(track, project);
    case TargetType::TrackSendVolume:
      return std::make_unique<TrackSendVolumeTarget>(track, project);
    case TargetType::TrackPan:
      return std::make_unique<TrackPanTarget>(track, project);
    case TargetType::TrackArm:
      return std::make_unique<TrackArmTarget>(track, project);
    case TargetType::TrackSelection:
      return std::make_unique<TrackSelectionTarget>(track, project);
    case TargetType::TrackMute:
      return std::make_unique<TrackMuteTarget>(track, project);
    case TargetType::TrackSolo:
      return std::make_unique<TrackSoloTarget>(track, project);
    case TargetType::TrackSendPan:
      return std::make_unique<TrackSendPanTarget>(track, project);
    case TargetType::MasterTempo:
      return std::make_unique<TempoTarget>(project);
    case TargetType::MasterPlayrate:
      return std::make_unique<PlayrateTarget>(project);
    case TargetType::FxEnable:
      return std::make_unique<FxEnableTarget>(track, project);
    case TargetType::FxPreset:
      return std::make_unique<FxPresetTarget>(track, project);
  }
  return nullptr;
}

std::unique_ptr<Target> createTarget(int typeId, const TargetContext& context) {
  return instantiateTarget(typeId, context);
}

std::unique_ptr<Target> targetFromJson(const picojson::object& json, const TargetContext& context) {
  const double typeNumber = getJsonNumber(getRequiredJsonMember(json, "type"));
  // The bounds match the ids the switch knows, so a type of 14 throws here instead of coming back
  // as null. The unchecked dereference below relies on this.
  std::unique_ptr<Target> target =
      createTarget(jsonNumberToInt(typeNumber, 0, targetTypeCount - 1, "target type"), context);
  // If the class's reader throws, the unique_ptr destroys the partly read target on the way out,
  // so the caller never receives one with half of its settings.
  target->updateFromJson(json, context.project);
  return target;
}

// Makes the class that type id 1 stands for, but without the switch, so the result is never null.
std::unique_ptr<Target> createDefaultTarget(const TargetContext& context) {
  return std::make_unique<FXParameterTarget>(context.containingTrack, context.project);
}

namespace {

// A new target of the class for the type, bound by `bind` to what the parameter stands for.
template <class T, class P, class B>
std::unique_ptr<Target> boundTarget(const kestrum::Parameter& parameter, const TargetContext& context, B bind) {
  // Requires a constructor taking the track subject and the project, which is why action, tempo
  // and playrate targets are built without this helper.
  auto target = std::make_unique<T>(context.containingTrack, context.project);
  // The cast is not checked at run time: P must be the class that belongs to the parameter type
  // the caller switched on, or a base of it.
  bind(*target, static_cast<const P&>(parameter));
  return target;
}

// One parameter class serves all these targets, because the track is the only thing read from the
// parameter.
template <class T>
std::unique_ptr<Target> trackTarget(const kestrum::Parameter& parameter, const TargetContext& context) {
  return boundTarget<T, kestrum::TrackParameter>(
      parameter, context, [](T& target, const kestrum::TrackParameter& p) { target.setTrack(p.track()); });
}

// P is named by the caller because send volume and send pan have separate parameter classes, each
// giving its own trackSend().
template <class T, class P>
std::unique_ptr<Target> sendTarget(const kestrum::Parameter& parameter, const TargetContext& context) {
  return boundTarget<T, P>(parameter, context, [](T& target, const P& p) { target.setTrackSend(p.trackSend()); });
}

template <class T, class P>
std::unique_ptr<Target> fxTarget(const kestrum::Parameter& parameter, const TargetContext& context) {
  return boundTarget<T, P>(parameter, context, [](T& target, const P& p) { target.setFx(p.fx()); });
}

}  // namespace

std::unique_ptr<Target> instantiateTargetFromParameter(const kestrum::Parameter& parameter,
                                                       const TargetContext& context) {
  // For example, a touched track pan reaches trackTarget, which creates a TrackPanTarget, views
  // the parameter as a TrackParameter and passes its track to setTrack.
  switch (parameter.parameterType()) {
    case ParameterType::FxParameter:
      return boundTarget<FXParameterTarget, kestrum::FxParameter>(
          parameter, context,
          [](FXParameterTarget& target, const kestrum::FxParameter& p) { target.setFxParameter(p); });
    case ParameterType::TrackVolume:
      return trackTarget<TrackVolumeTarget>(parameter, context);
    case ParameterType::TrackSendVolume:
      return sendTarget<TrackSendVolumeTarget, kestrum::TrackSendVolume>(parameter, context);
    case ParameterType::Action: {
      auto target = std::make_unique<ActionTarget>(context.project);
      target->setAction(static_cast<const kestrum::Action&>(parameter));
      return target;
    }
    case ParameterType::TrackPan:
      return trackTarget<TrackPanTarget>(parameter, context);
    case ParameterType::TrackArm:
      return trackTarget<TrackArmTarget>(parameter, context);
    case ParameterType::TrackSelection:
      return trackTarget<TrackSelectionTarget>(parameter, context);
    case ParameterType::TrackMute:
      return trackTarget<TrackMuteTarget>(parameter, context);
    case ParameterType::TrackSolo:
      return trackTarget<TrackSoloTarget>(parameter, context);
    case ParameterType::TrackSendPan:
      return sendTarget<TrackSendPanTarget, kestrum::TrackSendPan>(parameter, context);
    // Tempo and playrate have nothing to bind: the parameter only selects the class, and the
    // project comes from the context.
    case ParameterType::MasterTempo:
      return std::make_unique<TempoTarget>(context.project);
    case ParameterType::MasterPlayrate:
      return std::make_unique<PlayrateTarget>(context.project);
    case ParameterType::FxEnable:
      return fxTarget<FxEnableTarget, kestrum::FxEnable>(parameter, context);
    case ParameterType::FxPreset:
      return fxTarget<FxPresetTarget, kestrum::FxPreset>(parameter, context);
  }
  return nullptr;
}

std::unique_ptr<Target> createTargetFromParameter(const kestrum::Parameter& parameter, const TargetContext& context) {
  return instantiateTargetFromParameter(parameter, context);
}

std::unique_ptr<Target> createActionTargetFromAction(const AliveToken& instanceToken, const TargetContext& context,
                                                     const kestrum::Action& action) {
  // Tested before anything is built, so an action reported after the instance has gone yields
  // null.
  if (!instanceToken.isAlive()) {
    return nullptr;
  }
  auto target = std::make_unique<ActionTarget>(context.project);
  target->setAction(action);
  return target;
}

}  // namespace tessaron
