/*
 * Converts between normalised values and the project's tempo, leaving the arithmetic and the texts
 * to Tempo. Writes go straight to the stored project, while reads first check that this project is
 * REAPER's current one and otherwise give -1 or an empty text.
 */
#include "tessaron/targets/TempoTarget.h"

#include <utility>

#include "kestrum/MasterTempo.h"
#include "kestrum/Reaper.h"
#include "kestrum/Tempo.h"

namespace tessaron {

using kestrum::Tempo;

TempoTarget::TempoTarget(kestrum::Project project) : project(std::move(project)) {}

std::unique_ptr<Target> TempoTarget::clone() const { return std::make_unique<TempoTarget>(project); }

std::unique_ptr<kestrum::Parameter> TempoTarget::createParameter() const {
  return std::make_unique<kestrum::MasterTempo>();
}

void TempoTarget::setValue(double value, bool) {
  setFailures.run("Setting " + getTargetTypeLabel(getType()),
                  [this, value] { project.setTempo(Tempo::ofNormalizedValue(value), false); });
}

rx::Observable<bool> TempoTarget::valueChanged() const {
  return kestrum::Reaper::instance().masterTempoChanged();
}

std::string TempoTarget::formatCurrentValue() const {
  return projectIsCurrent() ? project.tempo().toString() : "";
}

std::string TempoTarget::formatValue(double normalizedValue) const {
  return Tempo::ofNormalizedValue(normalizedValue).toString();
}

double TempoTarget::getCurrentValue() const {
  return projectIsCurrent() ? project.tempo().normalizedValue() : -1;
}

// std::stod reads the leading number and ignores what follows, so "120 bpm" counts as 120 and
// becomes (120 - 1) / 959, about 0.124.
double TempoTarget::parseValue(const std::string& text) const { return Tempo(std::stod(text)).normalizedValue(); }

std::string TempoTarget::formatValueWithoutUnit(double normalizedValue) const {
  return Tempo::ofNormalizedValue(normalizedValue).toStringWithoutUnit();
}

bool TempoTarget::projectIsCurrent() const { return kestrum::Reaper::instance().currentProject() == project; }

}  // namespace tessaron
