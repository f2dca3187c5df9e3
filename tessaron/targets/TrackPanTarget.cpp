/*
 * Applies normalised values to a track's pan and reads them back, with Pan converting to and from
 * REAPER's text. The track is resolved anew on each set or read.
 */
#include "tessaron/targets/TrackPanTarget.h"

#include <utility>

#include "kestrum/Pan.h"
#include "kestrum/Reaper.h"
#include "kestrum/TrackPan.h"

namespace tessaron {

using kestrum::Pan;
using kestrum::Track;

TrackPanTarget::TrackPanTarget(ContainingTrackSubject containingTrack, kestrum::Project project)
    : TrackTarget(std::move(containingTrack), std::move(project)) {}

std::unique_ptr<Target> TrackPanTarget::clone() const {
  auto copy = std::make_unique<TrackPanTarget>(getContainingTrack(), getProject());
  copy->copyFrom(*this);
  return copy;
}

std::unique_ptr<kestrum::Parameter> TrackPanTarget::createParameter() const {
  const boost::optional<Track> track = virtualTrack.get().getTrack();
  if (!track) {
    return nullptr;
  }
  return std::make_unique<kestrum::TrackPan>(*track);
}

void TrackPanTarget::setValue(double value, bool) {
  setContained([this, value] {
    // The lookup happens inside the contained call, so it gets the same failure handling as
    // setPan.
    if (const boost::optional<Track> track = getTrackIfConditionsMet()) {
      track->setPan(Pan(value));
    }
  });
}

rx::Observable<bool> TrackPanTarget::valueChanged() const {
  return changesOfResolvedTrack(kestrum::Reaper::instance().trackPanChanged());
}

std::string TrackPanTarget::getLabel() const { return "Track pan\nTrack " + getTrackLabel(); }

std::string TrackPanTarget::formatCurrentValue() const {
  const boost::optional<Track> track = getAvailableTrack();
  return track ? track->pan().toString() : "";
}

// The base version would add a blank and the unit; as the unit is empty, that would leave a
// trailing blank.
std::string TrackPanTarget::formatValue(double normalizedValue) const { return Pan(normalizedValue).toString(); }

double TrackPanTarget::getCurrentValue() const {
  // Unlike setValue, this ignores the track condition, so a value can be read while a set would
  // change nothing. The -1 cannot be mistaken for hard left, which is 0.
  const boost::optional<Track> track = getAvailableTrack();
  return track ? track->pan().normalizedValue() : -1;
}

double TrackPanTarget::parseValue(const std::string& text) const {
  return Pan::ofPanExpression(text).normalizedValue();
}

std::string TrackPanTarget::formatValueWithoutUnit(double normalizedValue) const {
  return Pan(normalizedValue).toString();
}

}  // namespace tessaron
