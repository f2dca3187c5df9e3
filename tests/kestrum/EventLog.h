#pragma once
// Writes down the wrapper's change events as short texts ("trackAdded two", "fxRemoved gone"), in the order they
// come, so that tests can compare whole sequences across several streams.

#include <string>
#include <vector>

#include <boost/optional.hpp>

#include "kestrum/Fx.h"
#include "kestrum/FxParameter.h"
#include "kestrum/Project.h"
#include "kestrum/Track.h"
#include "kestrum/TrackSend.h"
#include "platform/rx/rx.h"

class EventLog {
 public:
  template <class T>
  void record(const rx::Observable<T>& events, const std::string& name) {
    events.subscribe([this, name](const T& item) { entries.push_back(name + describe(item)); });
  }

  // The entries so far; the log starts empty again.
  std::vector<std::string> take() {
    std::vector<std::string> taken;
    taken.swap(entries);
    return taken;
  }

  std::vector<std::string> entries;

 private:
  static std::string describe(bool) { return ""; }
  static std::string describe(const kestrum::Project&) { return ""; }
  static std::string describe(const kestrum::Track& track) {
    return " " + (track.isAvailable() ? (track.isMasterTrack() ? std::string("MASTER") : track.name()) : "gone");
  }
  static std::string describe(const kestrum::TrackSend& send) { return describe(send.sourceTrack()); }
  static std::string describe(const kestrum::Fx& fx) {
    return " " + (fx.isAvailable() ? fx.name() : std::string("gone"));
  }
  static std::string describe(const boost::optional<kestrum::Fx>& fx) { return fx ? describe(*fx) : " none"; }
  static std::string describe(const kestrum::FxParameter& parameter) {
    return describe(parameter.fx()) + " #" + std::to_string(parameter.index());
  }
};
