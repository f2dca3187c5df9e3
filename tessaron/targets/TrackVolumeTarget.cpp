/*
 * Exposes a track's volume fader as a mappable value, with kestrum::Volume converting between
 * normalised values and dB. Writing demands that the track condition is met, while reading back
 * needs only an available track, so a volume can be shown that setValue would leave alone.
 */
#include "tessaron/targets/TrackVolumeTarget.h"

#include <utility>

#include "kestrum/Reaper.h"
#include "kestrum/TrackVolume.h"
#include "kestrum/Volume.h"

namespace tessaron {

using kestrum::Track;
using kestrum::Volume;

TrackVolumeTarget::TrackVolumeTarget(ContainingTrackSubject containingTrack, kestrum::Project project)
    : TrackTarget(std::move(containingTrack), std::move(project)) {}

std::unique_ptr<Target> TrackVolumeTarget::clone() const {
  auto copy = std::make_unique<TrackVolumeTarget>(getContainingTrack(), getProject());
  // The constructor takes just the containing track and the project; the target's other settings
  // have to come through copyFrom.
  copy->copyFrom(*this);
  return copy;
}

std::unique_ptr<kestrum::Parameter> TrackVolumeTarget::createParameter() const {
  // Reads the stored virtual track without resolving it, so callers must expect a null parameter.
  const boost::optional<Track> track = virtualTrack.get().getTrack();
  if (!track) {
    return nullptr;
  }
  return std::make_unique<kestrum::TrackVolume>(*track);
}

void TrackVolumeTarget::setValue(double value, bool) {
  setContained([this, value] {
    // Looked up inside the callback, so the condition is judged when setContained runs it.
    if (const boost::optional<Track> track = getTrackIfConditionsMet()) {
      track->setVolume(Volume(value));
    }
  });
}

rx::Observable<bool> TrackVolumeTarget::valueChanged() const {
  return changesOfResolvedTrack(kestrum::Reaper::instance().trackVolumeChanged());
}

std::string TrackVolumeTarget::getLabel() const { return "Track volume\nTrack " + getTrackLabel(); }

std::string TrackVolumeTarget::formatCurrentValue() const {
  const boost::optional<Track> track = getAvailableTrack();
  return track ? track->volume().toString() : "";
}

std::string TrackVolumeTarget::formatValue(double normalizedValue) const {
  return Volume(normalizedValue).toString();
}

double TrackVolumeTarget::getCurrentValue() const {
  const boost::optional<Track> track = getAvailableTrack();
  // -1 cannot be confused with a fader at the bottom, which gives 0.
  return track ? track->volume().normalizedValue() : -1;
}

double TrackVolumeTarget::parseValue(const std::string& text) const {
  // std::stod stops after the number, so "-6 dB" is read as -6.
  return Volume::ofDb(std::stod(text)).normalizedValue();
}

std::string TrackVolumeTarget::formatValueWithoutUnit(double normalizedValue) const {
  return Volume(normalizedValue).dbString();
}

}  // namespace tessaron
