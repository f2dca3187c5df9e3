/*
 * Connects the pan of a track send to the target interface and leaves finding the send to
 * TrackSendTarget. Reads and the parameter look the send up through getTrackSendOrNone, which
 * turns errors into no send, while setValue uses getTrackSendIfConditionsMet, which applies the
 * track condition and may throw. Pan converts between normalized values and text.
 */
#include "tessaron/targets/TrackSendPanTarget.h"

#include <utility>

#include "kestrum/Pan.h"
#include "kestrum/Reaper.h"
#include "kestrum/TrackSendPan.h"

namespace tessaron {

using kestrum::Pan;
using kestrum::TrackSend;

TrackSendPanTarget::TrackSendPanTarget(ContainingTrackSubject containingTrack, kestrum::Project project)
    : TrackSendTarget(std::move(containingTrack), std::move(project)) {}

std::unique_ptr<Target> TrackSendPanTarget::clone() const {
  auto copy = std::make_unique<TrackSendPanTarget>(getContainingTrack(), getProject());
  copy->copyFrom(*this);
  return copy;
}

std::unique_ptr<kestrum::Parameter> TrackSendPanTarget::createParameter() const {
  const boost::optional<TrackSend> send = getTrackSendOrNone();
  return send ? std::make_unique<kestrum::TrackSendPan>(*send) : nullptr;
}

void TrackSendPanTarget::setValue(double value, bool) {
  // The lookup happens inside the contained call because it can itself throw, for a track REAPER
  // no longer has. The value is taken as absolute; the relative flag is ignored.
  setContained([this, value] {
    if (const boost::optional<TrackSend> send = getTrackSendIfConditionsMet()) {
      send->setPan(Pan(value));
    }
  });
}

rx::Observable<bool> TrackSendPanTarget::valueChanged() const {
  return changesOfResolvedSend(kestrum::Reaper::instance().trackSendPanChanged());
}

std::string TrackSendPanTarget::getLabel() const {
  return "Track send pan\nTrack " + getTrackLabel() + "\nSend " + getSendLabel();
}

std::string TrackSendPanTarget::formatCurrentValue() const {
  const boost::optional<TrackSend> send = getTrackSendOrNone();
  return send ? send->pan().toString() : "";
}

std::string TrackSendPanTarget::formatValue(double normalizedValue) const { return Pan(normalizedValue).toString(); }

double TrackSendPanTarget::getCurrentValue() const {
  const boost::optional<TrackSend> send = getTrackSendOrNone();
  // -1 lies outside the normalized range, so it cannot be mistaken for a pan position such as 0.5,
  // the centre.
  return send ? send->pan().normalizedValue() : -1;
}

double TrackSendPanTarget::parseValue(const std::string& text) const {
  return Pan::ofPanExpression(text).normalizedValue();
}

// Gives the same text as formatValue, because the unit of this target is empty.
std::string TrackSendPanTarget::formatValueWithoutUnit(double normalizedValue) const {
  return Pan(normalizedValue).toString();
}

}  // namespace tessaron
