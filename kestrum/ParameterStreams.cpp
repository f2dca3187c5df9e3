/*
 * Maps each of the surface's event streams to one of Parameter pointers, then merges them into a
 * single stream. Both public functions cover the same twelve kinds and differ only in which of the
 * surface's streams they read, so a new kind needs an entry in each. Action and FxPreset have no
 * entry, so no object of those types comes out of here.
 */
#include "kestrum/ParameterStreams.h"

#include <vector>

#include "kestrum/FxEnable.h"
#include "kestrum/FxParameter.h"
#include "kestrum/HelperControlSurface.h"
#include "kestrum/MasterPlayrate.h"
#include "kestrum/MasterTempo.h"
#include "kestrum/TrackArm.h"
#include "kestrum/TrackMute.h"
#include "kestrum/TrackPan.h"
#include "kestrum/TrackSelection.h"
#include "kestrum/TrackSendPan.h"
#include "kestrum/TrackSendVolume.h"
#include "kestrum/TrackSolo.h"
#include "kestrum/TrackVolume.h"

namespace kestrum {

namespace {

using ParameterPointer = ParameterStreams::ParameterPointer;

// A stream whose every item becomes a new object of the parameter class, made from the item.
template <class ParameterClass, class Item>
rx::Observable<ParameterPointer> holding(const rx::Observable<Item>& source) {
  // The explicit return type turns the pointer to the concrete class into a base pointer, so that
  // streams of different items share one type and fit into the vector given to merge.
  // ParameterClass must be constructible from the surface's item.
  return source.map([](const Item& item) -> ParameterPointer { return std::make_shared<ParameterClass>(item); });
}

// The master parameters carry nothing of the item.
template <class ParameterClass>
rx::Observable<ParameterPointer> master(const rx::Observable<bool>& source) {
  // The bool is dropped: that an event came is all a subscriber learns, and the value has to be
  // read elsewhere. Two objects from the same stream compare equal.
  return source.map([](bool) -> ParameterPointer { return std::make_shared<ParameterClass>(); });
}

}  // namespace

rx::Observable<ParameterPointer> ParameterStreams::touched(const HelperControlSurface& surface) {
  // Items come through in the order the surface emits them; the order of this list gives no kind
  // priority.
  return rx::merge(std::vector<rx::Observable<ParameterPointer>>{
      holding<FxParameter>(surface.fxParameterTouched()),
      holding<FxEnable>(surface.fxEnabledTouched()),
      holding<TrackVolume>(surface.trackVolumeTouched()),
      holding<TrackPan>(surface.trackPanTouched()),
      holding<TrackArm>(surface.trackArmTouched()),
      holding<TrackMute>(surface.trackMuteTouched()),
      holding<TrackSolo>(surface.trackSoloTouched()),
      holding<TrackSelection>(surface.trackSelectedTouched()),
      master<MasterTempo>(surface.masterTempoTouched()),
      master<MasterPlayrate>(surface.masterPlayrateTouched()),
      holding<TrackSendPan>(surface.trackSendPanTouched()),
      holding<TrackSendVolume>(surface.trackSendVolumeTouched()),
  });
}

rx::Observable<ParameterPointer> ParameterStreams::valueChanged(const HelperControlSurface& surface) {
  // Each entry must pair a class with the changed stream of its own kind: as several of these
  // streams may carry the same item type, the compiler need not notice a mix-up.
  return rx::merge(std::vector<rx::Observable<ParameterPointer>>{
      holding<FxParameter>(surface.fxParameterValueChanged()),
      holding<FxEnable>(surface.fxEnabledChanged()),
      holding<TrackVolume>(surface.trackVolumeChanged()),
      holding<TrackPan>(surface.trackPanChanged()),
      holding<TrackArm>(surface.trackArmChanged()),
      holding<TrackMute>(surface.trackMuteChanged()),
      holding<TrackSolo>(surface.trackSoloChanged()),
      holding<TrackSelection>(surface.trackSelectedChanged()),
      master<MasterTempo>(surface.masterTempoChanged()),
      master<MasterPlayrate>(surface.masterPlayrateChanged()),
      holding<TrackSendPan>(surface.trackSendPanChanged()),
      holding<TrackSendVolume>(surface.trackSendVolumeChanged()),
  });
}

}  // namespace kestrum
