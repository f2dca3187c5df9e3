#pragma once

#include <string>

#include <boost/optional.hpp>

#include "kestrum/TrackSend.h"
#include "tessaron/targets/TrackTarget.h"

namespace tessaron {

// The base of the targets that act on one send of a track: the send at `sendIndex` among the resolved track's sends
// to tracks, looked up anew on every use. Main thread.
class TrackSendTarget : public TrackTarget {
 public:
  // The send's index among the track's sends to tracks; -1 = none chosen. An index the track does not have (a
  // negative one included) resolves to no send and never reaches REAPER.
  Property<int> sendIndex;

  // The index-based send of the resolved track (the track condition is not applied), when the track has it.
  boost::optional<kestrum::TrackSend> getTrackSend() const;
  // REAPER's name of that send, or "-".
  std::string getSendLabel() const;
  // The send's source track through setTrack, then its index. Throws as setTrack does, and the send's errors for a
  // send REAPER no longer has.
  void setTrackSend(const kestrum::TrackSend& trackSend);
  // The track settings and the send index of the other.
  void copyFrom(const TrackSendTarget& other);

  picojson::object toJson() const override;
  void updateFromJson(const picojson::object& json, const kestrum::Project& project) override;
  // TrackTarget equality and the same send index.
  bool equals(const Target& other) const override;

 protected:
  TrackSendTarget(ContainingTrackSubject containingTrack, kestrum::Project project);

  // getTrackSend, but none instead of an error for a track REAPER no longer has.
  boost::optional<kestrum::TrackSend> getTrackSendOrNone() const;
  // The items of a send event that concern the resolved send, as true; nothing once this target is gone.
  rx::Observable<bool> changesOfResolvedSend(const rx::Observable<kestrum::TrackSend>& events) const;
  // The send to set: the track passes its condition and has the send. Throws the track's errors.
  boost::optional<kestrum::TrackSend> getTrackSendIfConditionsMet() const;
};

}  // namespace tessaron
