/*
 * Builds the same key, a Thing, from two directions: from the simulated REAPER's model by handle
 * and FX index, and from the wrapper's objects, so that a value compares equal whichever side
 * named it. Track handles go through liveTrack before the model is read, and GUIDs go through
 * normalGuid before they enter a Thing. thingOf for a Parameter hands over to the overload for its
 * type, and namesSomethingLive checks the result against the model. No result is kept between
 * calls, so an answer holds only until tracks, effects or sends change.
 */
#include "fuzz/replay/Things.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "kestrum/FxEnable.h"
#include "kestrum/TrackParameter.h"
#include "kestrum/TrackSendPan.h"
#include "kestrum/TrackSendVolume.h"
#include "sim/FxLookup.h"
#include "sim/GuidText.h"
#include "sim/Host.h"

namespace tessaron::fuzz::replay {

namespace {

// Null when the track is gone or the index is outside the chosen chain. The pointer leads into the
// chain's own storage, so use it before anything adds, removes or moves an effect.
const sim::SimFx* fxOf(MediaTrack* track, bool inputChain, int index) {
  sim::SimTrack* live = liveTrack(track);
  if (live == nullptr) {
    return nullptr;
  }
  const sim::SimFxChain& chain = inputChain ? live->inputFx : live->normalFx;
  // In a chain of two effects 0 and 1 pass, while -1 and 2 give null; the range is tested before
  // the cast, which would turn -1 into a huge position.
  return index >= 0 && index < chain.count() ? &chain.fx[static_cast<std::size_t>(index)] : nullptr;
}

const char* nameOf(ValueKind kind) {
  // Indexed by the enum's number, so the names must keep the order of ValueKind and grow with it:
  // pan is 1, playRate is 12, the last of the 13.
  static const char* const names[] = {"volume",          "pan",        "mute",    "solo",      "selected",    "recArm",
                                      "inputMonitoring", "sendVolume", "sendPan", "fxEnabled", "fxParameter", "tempo",
                                      "playRate"};
  return names[static_cast<int>(kind)];
}

// The FX's GUID as the system holds it, or as the model has it at the FX's index when the system holds none.
std::string fxGuidOf(const kestrum::Fx& fx) {
  const std::string guid = fx.guid();
  if (!guid.empty()) {
    return normalGuid(guid);
  }
  const sim::SimFx* found = fxOf(fx.track().mediaTrack(), fx.isInputFx(), fx.index());
  return found != nullptr ? normalGuid(sim::formatGuid(found->guid)) : std::string();
}

// Covers the parameters that need nothing but a track. None only sends thingOf on to its own
// switch for effects, sends, tempo and play rate. No parameter type leads to inputMonitoring.
std::optional<ValueKind> trackValueKindOf(kestrum::ParameterType type) {
  switch (type) {
    case kestrum::ParameterType::TrackVolume:
      return ValueKind::volume;
    case kestrum::ParameterType::TrackPan:
      return ValueKind::pan;
    case kestrum::ParameterType::TrackMute:
      return ValueKind::mute;
    case kestrum::ParameterType::TrackSolo:
      return ValueKind::solo;
    case kestrum::ParameterType::TrackSelection:
      return ValueKind::selected;
    case kestrum::ParameterType::TrackArm:
      return ValueKind::recArm;
    default:
      return std::nullopt;
  }
}

}  // namespace

// Works on its own copy of the text: "{ab-12}" becomes "AB-12", with the dashes kept.
std::string normalGuid(std::string text) {
  text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == '{' || c == '}'; }), text.end());
  // The cast to unsigned char is needed because std::toupper is undefined for negative values,
  // which a plain char can hold.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
  return text;
}

std::string describe(const Thing& thing) {
  char text[160];
  // snprintf stops at 159 characters and the terminator, so a long FX text is cut short instead of
  // overrunning the buffer.
  std::snprintf(text, sizeof text, "%s of track %p%s%s index %d", nameOf(thing.kind), static_cast<void*>(thing.track),
                thing.fx.empty() ? "" : " FX ", thing.fx.c_str(), thing.index);
  return text;
}

// The handle is looked up among the host's tabs and not dereferenced here, which lets callers ask
// about a track that may have been deleted.
sim::SimTrack* liveTrack(MediaTrack* track) {
  return track != nullptr ? sim::Host::instance().tabs().locate(track).track : nullptr;
}

std::string trackGuidOf(MediaTrack* track) {
  const sim::SimTrack* live = liveTrack(track);
  return live != nullptr ? normalGuid(sim::formatGuid(live->guid)) : std::string();
}

// Only the FX is checked against the model; the parameter number is taken over as given.
std::optional<Thing> fxParameterAt(MediaTrack* track, bool inputChain, int fxIndex, int parameter) {
  const sim::SimFx* fx = fxOf(track, inputChain, fxIndex);
  if (fx == nullptr) {
    return std::nullopt;
  }
  return Thing{ValueKind::fxParameter, track, normalGuid(sim::formatGuid(fx->guid)), parameter};
}

std::optional<Thing> fxEnabledAt(MediaTrack* track, int fxNumber) {
  // The flag selects the chain and is then taken off: sim::inputChainFlag + 2 means index 2 of the
  // input chain, a plain 2 means index 2 of the normal chain.
  const bool inputChain = fxNumber >= sim::inputChainFlag;
  const sim::SimFx* fx = fxOf(track, inputChain, fxNumber - (inputChain ? sim::inputChainFlag : 0));
  if (fx == nullptr) {
    return std::nullopt;
  }
  return Thing{ValueKind::fxEnabled, track, normalGuid(sim::formatGuid(fx->guid)), -1};
}

std::string fxLayoutOf(MediaTrack* track) {
  const sim::SimTrack* live = liveTrack(track);
  if (live == nullptr) {
    return std::string();
  }
  std::string layout;
  // The bar closes each chain, so moving effect B to the input chain changes "AB||" into "A|B|"
  // although the GUIDs keep their order. A live track without effects gives "||", which differs
  // from the empty text of a track that is gone.
  for (const sim::SimFxChain* chain : {&live->normalFx, &live->inputFx}) {
    for (const sim::SimFx& fx : chain->fx) {
      layout += sim::formatGuid(fx.guid);
    }
    layout += '|';
  }
  return layout;
}

std::string layoutFor(const Thing& thing) {
  return thing.kind == ValueKind::fxEnabled || thing.kind == ValueKind::fxParameter ? fxLayoutOf(thing.track)
                                                                                    : std::string();
}

Thing thingOf(ValueKind kind, const kestrum::Track& track) { return Thing{kind, track.mediaTrack(), {}, -1}; }

Thing thingOf(const kestrum::FxParameter& parameter) {
  const kestrum::Fx fx = parameter.fx();
  return Thing{ValueKind::fxParameter, fx.track().mediaTrack(), fxGuidOf(fx), parameter.index()};
}

// The index stays -1, as in fxEnabledAt, because the comparison of Things includes all four
// fields.
Thing fxEnabledThingOf(const kestrum::Fx& fx) {
  return Thing{ValueKind::fxEnabled, fx.track().mediaTrack(), fxGuidOf(fx), -1};
}

// A send has no GUID here, so after sends are renumbered an equal Thing can mean a different send.
Thing thingOf(ValueKind kind, const kestrum::TrackSend& send) {
  return Thing{kind, send.sourceTrack().mediaTrack(), {}, send.index()};
}

std::optional<Thing> thingOf(const kestrum::Parameter& parameter) {
  try {
    const kestrum::ParameterType type = parameter.parameterType();
    if (const std::optional<ValueKind> kind = trackValueKindOf(type)) {
      // The casts to references throw std::bad_cast when the object's class does not fit its
      // reported type; the handler below turns that into none as well.
      return thingOf(*kind, dynamic_cast<const kestrum::TrackParameter&>(parameter).track());
    }
    switch (type) {
      case kestrum::ParameterType::FxParameter:
        return thingOf(dynamic_cast<const kestrum::FxParameter&>(parameter));
      case kestrum::ParameterType::FxEnable:
        return fxEnabledThingOf(dynamic_cast<const kestrum::FxEnable&>(parameter).fx());
      case kestrum::ParameterType::TrackSendVolume:
        return thingOf(ValueKind::sendVolume, dynamic_cast<const kestrum::TrackSendVolume&>(parameter).trackSend());
      case kestrum::ParameterType::TrackSendPan:
        return thingOf(ValueKind::sendPan, dynamic_cast<const kestrum::TrackSendPan&>(parameter).trackSend());
      case kestrum::ParameterType::MasterTempo:
        return Thing{ValueKind::tempo, nullptr, {}, -1};
      case kestrum::ParameterType::MasterPlayrate:
        return Thing{ValueKind::playRate, nullptr, {}, -1};
      default:
        return std::nullopt;
    }
  } catch (const std::exception&) {
    // A track or send that cannot be resolved any more.
    return std::nullopt;
  }
}

bool namesSomethingLive(const kestrum::Parameter& parameter) {
  const std::optional<Thing> thing = thingOf(parameter);
  if (!thing) {
    return false;
  }
  // A null handle is right only for the two values that belong to no track; for other kinds it
  // means that nothing is named.
  if (thing->track == nullptr) {
    return thing->kind == ValueKind::tempo || thing->kind == ValueKind::playRate;
  }
  const sim::SimTrack* track = liveTrack(thing->track);
  if (track == nullptr) {
    return false;
  }
  switch (thing->kind) {
    case ValueKind::sendVolume:
    case ValueKind::sendPan:
      return thing->index >= 0 && thing->index < static_cast<int>(track->sends.size());
    case ValueKind::fxEnabled:
    case ValueKind::fxParameter:
      // The test for an empty GUID must come first, since find reports an empty text as present in
      // every layout. The search spans both chains, so the effect's position does not matter.
      return !thing->fx.empty() && fxLayoutOf(thing->track).find(thing->fx) != std::string::npos;
    default:
      return true;
  }
}

}  // namespace tessaron::fuzz::replay
