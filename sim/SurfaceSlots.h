#pragma once
// How REAPER calls a control surface: by the slot numbers of REAPER's own compiler, which gives the virtual
// destructor one slot (g++ gives it two; platform/reaper/DestructorSlot.h makes the Windows build match REAPER).
// Calling by these numbers rather than through our compiler's vtable layout shows that a surface built by g++
// answers in the slots REAPER calls.

#include "platform/reaper/IReaperControlSurface.h"
#include "sim/VtableSlot.h"

namespace sim {

// Slots of the methods REAPER calls, in the interface's order after its destructor.
namespace surface_slot {
#ifdef _WIN32
constexpr std::size_t destructorSlots = 1;  // REAPER's compiler, which the Windows build matches
#else
constexpr std::size_t destructorSlots = 2;  // g++ elsewhere: the complete and the deleting destructor
#endif
enum : std::size_t {
  GetTypeString = destructorSlots,
  GetDescString,
  GetConfigString,
  CloseNoReset,
  Run,
  SetTrackListChange,
  SetSurfaceVolume,
  SetSurfacePan,
  SetSurfaceMute,
  SetSurfaceSelected,
  SetSurfaceSolo,
  SetSurfaceRecArm,
  SetPlayState,
  SetRepeatState,
  SetTrackTitle,
  GetTouchState,
  SetAutoMode,
  ResetCachedVolPanStates,
  OnTrackSelection,
  IsKeyDown,
  Extended,
};
}  // namespace surface_slot

// One registered surface as the simulated REAPER calls it: each method goes to its slot.
class SurfaceCall {
 public:
  explicit SurfaceCall(IReaperControlSurface& surface) : surface_(&surface) {}

  void Run() { call<void>(surface_slot::Run); }
  void SetTrackListChange() { call<void>(surface_slot::SetTrackListChange); }
  void SetSurfaceVolume(MediaTrack* track, double volume) { call<void>(surface_slot::SetSurfaceVolume, track, volume); }
  void SetSurfacePan(MediaTrack* track, double pan) { call<void>(surface_slot::SetSurfacePan, track, pan); }
  void SetSurfaceMute(MediaTrack* track, bool mute) { call<void>(surface_slot::SetSurfaceMute, track, mute); }
  void SetSurfaceSelected(MediaTrack* track, bool selected) {
    call<void>(surface_slot::SetSurfaceSelected, track, selected);
  }
  void SetSurfaceSolo(MediaTrack* track, bool solo) { call<void>(surface_slot::SetSurfaceSolo, track, solo); }
  void SetSurfaceRecArm(MediaTrack* track, bool armed) { call<void>(surface_slot::SetSurfaceRecArm, track, armed); }
  void SetTrackTitle(MediaTrack* track, const char* title) { call<void>(surface_slot::SetTrackTitle, track, title); }
  int Extended(int code, void* parm1, void* parm2, void* parm3) {
    return call<int>(surface_slot::Extended, code, parm1, parm2, parm3);
  }

 private:
  template <class Result, class... Args>
  Result call(std::size_t slot, Args... args) {
    return callVtableSlot<Result>(surface_, slot, args...);
  }
  IReaperControlSurface* surface_;
};

}  // namespace sim
