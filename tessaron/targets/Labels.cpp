/*
 * Builds display labels by turning zero-based indexes into numbers from 1 and joining them to
 * names through one shared helper.
 */
#include "tessaron/targets/Labels.h"

namespace tessaron {
namespace {

// "N. name", or "N" alone when the name is empty.
std::string numberedLabel(int number, const std::string& name) {
  const std::string text = std::to_string(number);
  return name.empty() ? text : text + ". " + name;
}

}  // namespace

std::string trackLabel(const kestrum::Track& track) {
  // Decided before the index is read, so the master track never gets a number.
  if (track.isMasterTrack()) {
    return "<Master track>";
  }
  return numberedLabel(track.index() + 1, track.name());
}

std::string fxLabel(const boost::optional<kestrum::Fx>& fx, int fxIndex) {
  if (fxIndex == -1) {
    return "<None>";
  }
  // Index 1 gives "2. <Not present>" without an FX.
  return numberedLabel(fxIndex + 1, fx ? fx->name() : "<Not present>");
}

std::string fxParameterLabel(const boost::optional<kestrum::FxParameter>& parameter, int paramIndex) {
  return numberedLabel(paramIndex + 1, parameter ? parameter->name() : "<Not present>");
}

}  // namespace tessaron
