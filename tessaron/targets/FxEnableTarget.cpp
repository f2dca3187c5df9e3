/*
 * Switches one FX on or off and gives its state as 1 or 0. It adds no setting to those of
 * FxTarget, so copyFrom alone makes a full clone. Setting and reading go through an FxPosition,
 * and REAPER's enable reports are filtered down to this FX while its conditions hold.
 */
#include "tessaron/targets/FxEnableTarget.h"

#include <utility>

#include "kestrum/FxEnable.h"
#include "kestrum/Reaper.h"

namespace tessaron {

using kestrum::Fx;

FxEnableTarget::FxEnableTarget(ContainingTrackSubject containingTrack, kestrum::Project project)
    : FxTarget(std::move(containingTrack), std::move(project)) {}

std::unique_ptr<Target> FxEnableTarget::clone() const {
  auto copy = std::make_unique<FxEnableTarget>(getContainingTrack(), getProject());
  copy->copyFrom(*this);
  return copy;
}

std::unique_ptr<kestrum::Parameter> FxEnableTarget::createParameter() const {
  const boost::optional<Fx> fx = getFx();
  return fx ? std::make_unique<kestrum::FxEnable>(*fx) : nullptr;
}

void FxEnableTarget::setValue(double value, bool) {
  setContained([this, value] {
    if (const kestrum::FxPosition* position = fxPositionIfConditionsMet()) {
      // Anything above 0 enables, so 0.01 does the same as 1.
      position->setEnabled(value > 0);
    }
  });
}

rx::Observable<bool> FxEnableTarget::valueChanged() const {
  return kestrum::Reaper::instance()
      .fxEnabledChanged()
      .filter([this, token = acquireAliveToken()](const Fx& changed) {
        // The token comes first, since the second check uses members of the target.
        return token.isAlive() && isOwnFxUnderConditions(changed);
      })
      .map([](const Fx&) { return true; });
}

std::string FxEnableTarget::getLabel() const {
  return "Track FX enable\nTrack " + getTrackLabel() + "\n" + getFxLabel();
}

std::string FxEnableTarget::formatValue(double normalizedValue) const {
  return normalizedValue == 1.0 ? "On" : "Off";
}

double FxEnableTarget::getCurrentValue() const {
  const kestrum::FxPosition* position = availableFxPosition();
  if (position == nullptr) {
    // Keeps a missing FX apart from a disabled one, which gives 0.
    return -1;
  }
  return position->isEnabled() ? 1.0 : 0.0;
}

}  // namespace tessaron
