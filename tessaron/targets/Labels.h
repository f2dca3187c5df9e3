#pragma once
// The display labels of tracks, FX and FX parameters that the targets' labels and the editor's lists share. They read
// REAPER only through the wrapper's values, whose failures pass to the caller. Main thread.

#include <string>

#include <boost/optional.hpp>

#include "kestrum/Fx.h"
#include "kestrum/FxParameter.h"
#include "kestrum/Track.h"

namespace tessaron {

// "<Master track>", else the position from 1, ". " and the name ("3. Bass"), or the number alone for an empty name.
std::string trackLabel(const kestrum::Track& track);
// "<None>" for the index -1; else the position from 1, ". " and the FX name ("<Not present>" without an FX), or the
// number alone for an empty name.
std::string fxLabel(const boost::optional<kestrum::Fx>& fx, int fxIndex);
// The position from 1, ". " and the parameter name ("<Not present>" without a parameter), or the number alone for an
// empty name. There is no "<None>" case.
std::string fxParameterLabel(const boost::optional<kestrum::FxParameter>& parameter, int paramIndex);

}  // namespace tessaron
