/*
 * Moves and observes one parameter of an FX. The base class FxTarget resolves the track and the
 * FX; this class adds the parameter index. Values are written and read through an FxPosition,
 * while texts, character and step size come from getAvailableFxParameter, which answers none
 * instead of throwing. REAPER's change reports are filtered down to this parameter, and only while
 * the FX passes its conditions.
 */
#include "tessaron/targets/FXParameterTarget.h"

#include <climits>
#include <utility>

#include "kestrum/Reaper.h"
#include "tessaron/model/JsonAccessors.h"
#include "tessaron/targets/Labels.h"

namespace tessaron {

using kestrum::Fx;
using kestrum::FxParameter;

FXParameterTarget::FXParameterTarget(ContainingTrackSubject containingTrack, kestrum::Project project)
    : FXParameterTarget(std::move(containingTrack), std::move(project), makeThisVirtualTrack(), -1, 0, false) {}

FXParameterTarget::FXParameterTarget(ContainingTrackSubject containingTrack, kestrum::Project project,
                                     const VirtualTrack& track, int fxIndex, int paramIndex, bool isInputFx)
    : FxTarget(std::move(containingTrack), std::move(project)), paramIndex(paramIndex) {
  // The constructor's arguments hide the members of the same name, so this-> is needed to reach
  // the properties here and below.
  announceChangesOf(this->paramIndex);
  virtualTrack.set(track);
  this->isInputFx.set(isInputFx);
  this->fxIndex.set(fxIndex);
}

boost::optional<FxParameter> FXParameterTarget::getFxParameter() const {
  const boost::optional<Fx> fx = getFx();
  if (!fx || paramIndex.get() < 0) {
    return boost::none;
  }
  return fx->parameterByIndex(paramIndex.get());
}

void FXParameterTarget::setFxParameter(const FxParameter& parameter) {
  // Goes first: if it throws, paramIndex keeps its old value.
  setFx(parameter.fx());
  paramIndex.set(parameter.index());
}

std::string FXParameterTarget::getFxParameterLabel() const {
  // The index is passed along so that a missing parameter can still be numbered: index 0 gives "1.
  // <Not present>".
  return fxParameterLabel(getAvailableFxParameter(), paramIndex.get());
}

std::unique_ptr<Target> FXParameterTarget::clone() const {
  auto copy = std::make_unique<FXParameterTarget>(getContainingTrack(), getProject());
  // Brings over the settings of the base class; paramIndex belongs to this class and is copied
  // separately. A further property here would also need its place in announceChangesOf, toJson,
  // updateFromJson and equals.
  copy->copyFrom(*this);
  copy->paramIndex.set(paramIndex.get());
  return copy;
}

std::unique_ptr<kestrum::Parameter> FXParameterTarget::createParameter() const {
  const boost::optional<FxParameter> parameter = getFxParameter();
  return parameter ? parameter->clone() : nullptr;
}

void FXParameterTarget::setValue(double value, bool) {
  if (paramIndex.get() < 0) {
    return;
  }
  setContained([this, value] {
    // Looked up again for every value, so the conditions count as they are at that moment. The
    // pointer is only borrowed, and null means there is nothing to set.
    if (const kestrum::FxPosition* position = fxPositionIfConditionsMet()) {
      position->setParameterValue(paramIndex.get(), value);
    }
  });
}

picojson::object FXParameterTarget::toJson() const {
  picojson::object json = FxTarget::toJson();
  if (paramIndex.get() != -1) {
    json["paramIndex"] = picojson::value(static_cast<double>(paramIndex.get()));
  }
  return json;
}

void FXParameterTarget::updateFromJson(const picojson::object& json, const kestrum::Project& project) {
  FxTarget::updateFromJson(json, project);
  if (const boost::optional<double> index = getOptionalJsonNumber(json, "paramIndex")) {
    // Without the key the index stays as it was, which is 0 in a new target. The lower bound lets
    // -1, no parameter, be read.
    paramIndex.set(jsonNumberToInt(*index, -1, INT_MAX, "paramIndex"));
  }
}

rx::Observable<bool> FXParameterTarget::valueChanged() const {
  return kestrum::Reaper::instance()
      .fxParameterValueChanged()
      .filter([this, token = acquireAliveToken()](const FxParameter& changed) {
        if (!token.isAlive()) {
          return false;
        }
        // In Rx an exception thrown in a filter ends the stream with an error. Treating it as no
        // match keeps the subscription going for later changes, when the track or FX may be found
        // again.
        try {
          const boost::optional<FxParameter> parameter = getFxParameter();
          return parameter && *parameter == changed && isOwnFxUnderConditions(changed.fx());
        } catch (const std::exception&) {
          return false;
        }
      })
      .map([](const FxParameter&) { return true; });
}

std::string FXParameterTarget::getLabel() const {
  return "Track FX parameter\nTrack " + getTrackLabel() + "\nFX " + getFxLabel() + "\nParam " +
         getFxParameterLabel();
}

std::string FXParameterTarget::formatCurrentValue() const {
  const boost::optional<FxParameter> parameter = getAvailableFxParameter();
  return parameter ? parameter->formattedValue() : "";
}

std::string FXParameterTarget::formatValue(double normalizedValue) const {
  const boost::optional<FxParameter> parameter = getAvailableFxParameter();
  return parameter ? parameter->formatNormalizedValue(normalizedValue) : "";
}

TargetCharacter FXParameterTarget::getCharacter() const {
  const boost::optional<FxParameter> parameter = getAvailableFxParameter();
  if (!parameter) {
    return TargetCharacter::Continuous;
  }
  switch (parameter->character()) {
    case kestrum::FxParameterCharacter::Toggle:
      return TargetCharacter::Switch;
    case kestrum::FxParameterCharacter::Discrete:
      return TargetCharacter::Discrete;
    case kestrum::FxParameterCharacter::Continuous:
      break;
  }
  return TargetCharacter::Continuous;
}

double FXParameterTarget::getStepSize() const {
  const boost::optional<FxParameter> parameter = getAvailableFxParameter();
  // -1 marks a missing parameter.
  return parameter ? parameter->stepSize() : -1;
}

double FXParameterTarget::getCurrentValue() const {
  const int index = paramIndex.get();
  const kestrum::FxPosition* position = index < 0 ? nullptr : availableFxPosition();
  // The index is checked against the FX's present parameter count: with 4 parameters, 0 to 3 are
  // read and 4 gives -1. A negative index is settled above without looking for the FX.
  if (position == nullptr || index >= position->parameterCount()) {
    return -1;
  }
  return position->parameterValue(index);
}

bool FXParameterTarget::equals(const Target& other) const {
  return FxTarget::equals(other) && static_cast<const FXParameterTarget&>(other).paramIndex.get() == paramIndex.get();
}

boost::optional<FxParameter> FXParameterTarget::getAvailableFxParameter() const {
  try {
    // The track is checked first, because the parameter is resolved through it. An exception on
    // the way falls through the empty handler to none, so the text and character methods need no
    // handling of their own.
    if (!getAvailableTrack()) {
      return boost::none;
    }
    const boost::optional<FxParameter> parameter = getFxParameter();
    if (parameter && parameter->isAvailable()) {
      return parameter;
    }
  } catch (const std::exception&) {
  }
  return boost::none;
}

}  // namespace tessaron
