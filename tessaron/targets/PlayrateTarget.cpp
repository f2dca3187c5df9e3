/*
 * Converts between normalised control values and a project's play rate, leaving the mapping to
 * PlayRate in both directions. Sets and current-value reads go to the stored project, while change
 * events come from the REAPER instance.
 */
#include "tessaron/targets/PlayrateTarget.h"

#include <utility>

#include "kestrum/MasterPlayrate.h"
#include "kestrum/PlayRate.h"
#include "kestrum/Reaper.h"

namespace tessaron {

using kestrum::PlayRate;

PlayrateTarget::PlayrateTarget(kestrum::Project project) : project(std::move(project)) {}

// Only the project is passed on: the copy's failure reporter starts fresh and can report a first
// failure of its own.
std::unique_ptr<Target> PlayrateTarget::clone() const { return std::make_unique<PlayrateTarget>(project); }

std::unique_ptr<kestrum::Parameter> PlayrateTarget::createParameter() const {
  return std::make_unique<kestrum::MasterPlayrate>();
}

void PlayrateTarget::setValue(double value, bool) {
  setFailures.run("Setting " + getTargetTypeLabel(getType()),
                  [this, value] { project.setPlayRate(PlayRate::ofNormalizedValue(value)); });
}

rx::Observable<bool> PlayrateTarget::valueChanged() const {
  return kestrum::Reaper::instance().masterPlayrateChanged();
}

std::string PlayrateTarget::formatCurrentValue() const {
  return project.isAvailable() ? project.playRate().toString() : "";
}

std::string PlayrateTarget::formatValue(double normalizedValue) const {
  return PlayRate::ofNormalizedValue(normalizedValue).toString();
}

double PlayrateTarget::getCurrentValue() const {
  return project.isAvailable() ? project.playRate().normalizedValue() : -1;
}

double PlayrateTarget::parseValue(const std::string& text) const {
  // std::stod ignores what follows the number, so "1.5x" is read as the factor 1.5, with no
  // division by 100 as in the base class. A number beyond double's range throws std::out_of_range.
  return PlayRate(std::stod(text)).normalizedValue();
}

std::string PlayrateTarget::formatValueWithoutUnit(double normalizedValue) const {
  return PlayRate::ofNormalizedValue(normalizedValue).toStringWithoutUnit();
}

}  // namespace tessaron
