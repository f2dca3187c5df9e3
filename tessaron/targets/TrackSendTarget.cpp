/*
 * Finds the send that the send targets act on, by combining the track resolved in TrackTarget with
 * a stored index. getTrackSend does the lookup; one wrapper turns its errors into no send for
 * reads and event filters, the other applies the track condition for sets. No send is cached, so
 * the result follows changes of the resolved track and of the index.
 */
#include "tessaron/targets/TrackSendTarget.h"

#include <utility>

#include "tessaron/model/JsonAccessors.h"

namespace tessaron {

using kestrum::Track;
using kestrum::TrackSend;

TrackSendTarget::TrackSendTarget(ContainingTrackSubject containingTrack, kestrum::Project project)
    : TrackTarget(std::move(containingTrack), std::move(project)), sendIndex(-1) {
  announceChangesOf(sendIndex);
}

boost::optional<TrackSend> TrackSendTarget::getTrackSend() const {
  const int index = sendIndex.get();
  if (index < 0) {
    return boost::none;
  }
  const boost::optional<Track> track = getTrack();
  if (!track) {
    return boost::none;
  }
  // The index may lie past the track's last send, so availability decides: with two sends, index 1
  // gives the second and index 2 gives none. The index is a position, so when an earlier send is
  // removed it points at the send that moved into that place.
  TrackSend send = track->indexBasedSend(index);
  if (!send.isAvailable()) {
    return boost::none;
  }
  return send;
}

std::string TrackSendTarget::getSendLabel() const {
  const boost::optional<TrackSend> send = getTrackSendOrNone();
  return send ? send->name() : "-";
}

void TrackSendTarget::setTrackSend(const TrackSend& trackSend) {
  // The track goes first: setTrack throws while the containing track is unknown, and the index
  // then stays as it was.
  setTrack(trackSend.sourceTrack());
  sendIndex.set(trackSend.index());
}

void TrackSendTarget::copyFrom(const TrackSendTarget& other) {
  TrackTarget::copyFrom(other);
  sendIndex.set(other.sendIndex.get());
}

picojson::object TrackSendTarget::toJson() const {
  picojson::object json = TrackTarget::toJson();
  // -1 is left out of the saved state; reading treats an absent key as no change, and a new target
  // starts at -1.
  if (sendIndex.get() != -1) {
    json["sendIndex"] = picojson::value(static_cast<double>(sendIndex.get()));
  }
  return json;
}

void TrackSendTarget::updateFromJson(const picojson::object& json, const kestrum::Project& project) {
  TrackTarget::updateFromJson(json, project);
  if (const boost::optional<double> index = getOptionalJsonNumber(json, "sendIndex")) {
    sendIndex.set(jsonNumberToInt(*index, -1, 0x7fffffff, "sendIndex"));
  }
}

bool TrackSendTarget::equals(const Target& other) const {
  // The base comparison has to come first: it establishes that both targets have the same type,
  // which the static_cast relies on.
  return TrackTarget::equals(other) &&
         static_cast<const TrackSendTarget&>(other).sendIndex.get() == sendIndex.get();
}

boost::optional<TrackSend> TrackSendTarget::getTrackSendOrNone() const {
  try {
    return getTrackSend();
  } catch (const std::exception&) {
    return boost::none;
  }
}

rx::Observable<bool> TrackSendTarget::changesOfResolvedSend(const rx::Observable<TrackSend>& events) const {
  return events
      .filter([this, token = acquireAliveToken()](const TrackSend& changedSend) {
        // The subscription can outlive the target, so the token is checked before anything is
        // reached through this.
        if (!token.isAlive()) {
          return false;
        }
        const boost::optional<TrackSend> send = getTrackSendOrNone();
        return send && *send == changedSend;
      })
      .map([](const TrackSend&) { return true; });
}

boost::optional<TrackSend> TrackSendTarget::getTrackSendIfConditionsMet() const {
  if (!getTrackIfConditionsMet()) {
    return boost::none;
  }
  return getTrackSend();
}

}  // namespace tessaron
