/*
 * Connects the volume of a track send to the target interface, with TrackSendTarget finding the
 * send. Volume does the conversions: a set turns the normalized value into a Volume for the send,
 * and reads turn the send's volume back into a normalized value or text. The send is resolved anew
 * in each call, so consecutive calls may concern different sends when the selection moves.
 */
#include "tessaron/targets/TrackSendVolumeTarget.h"

#include <utility>

#include "kestrum/Reaper.h"
#include "kestrum/TrackSendVolume.h"
#include "kestrum/Volume.h"

namespace tessaron {

using kestrum::TrackSend;
using kestrum::Volume;

TrackSendVolumeTarget::TrackSendVolumeTarget(ContainingTrackSubject containingTrack, kestrum::Project project)
    : TrackSendTarget(std::move(containingTrack), std::move(project)) {}

std::unique_ptr<Target> TrackSendVolumeTarget::clone() const {
  auto copy = std::make_unique<TrackSendVolumeTarget>(getContainingTrack(), getProject());
  copy->copyFrom(*this);
  return copy;
}

std::unique_ptr<kestrum::Parameter> TrackSendVolumeTarget::createParameter() const {
  const boost::optional<TrackSend> send = getTrackSendOrNone();
  return send ? std::make_unique<kestrum::TrackSendVolume>(*send) : nullptr;
}

void TrackSendVolumeTarget::setValue(double value, bool) {
  // Both the condition check and the send lookup run inside the contained call, since either can
  // throw for a track REAPER no longer has. The relative flag plays no part.
  setContained([this, value] {
    if (const boost::optional<TrackSend> send = getTrackSendIfConditionsMet()) {
      send->setVolume(Volume(value));
    }
  });
}

rx::Observable<bool> TrackSendVolumeTarget::valueChanged() const {
  return changesOfResolvedSend(kestrum::Reaper::instance().trackSendVolumeChanged());
}

std::string TrackSendVolumeTarget::getLabel() const {
  return "Track send volume\nTrack " + getTrackLabel() + "\nSend " + getSendLabel();
}

std::string TrackSendVolumeTarget::formatCurrentValue() const {
  const boost::optional<TrackSend> send = getTrackSendOrNone();
  return send ? send->volume().toString() : "";
}

std::string TrackSendVolumeTarget::formatValue(double normalizedValue) const {
  return Volume(normalizedValue).toString();
}

double TrackSendVolumeTarget::getCurrentValue() const {
  const boost::optional<TrackSend> send = getTrackSendOrNone();
  return send ? send->volume().normalizedValue() : -1;
}

double TrackSendVolumeTarget::parseValue(const std::string& text) const {
  // std::stod reads the leading number and ignores what follows, so "-6 dB" and "-6" both give -6
  // dB. A number too large for a double throws std::out_of_range.
  return Volume::ofDb(std::stod(text)).normalizedValue();
}

// Uses dbString rather than toString, as getUnit supplies the "dB" separately.
std::string TrackSendVolumeTarget::formatValueWithoutUnit(double normalizedValue) const {
  return Volume(normalizedValue).dbString();
}

}  // namespace tessaron
