#pragma once
// The vtable slots of the interfaces that cross between REAPER and a plug-in, as REAPER's compiler lays them out:
// this restates REAPER's published declaration order of each interface, with one slot for a virtual destructor at
// the place REAPER declares it. It is written from REAPER's order, not from our headers, so that the tests using it
// can find our headers wrong. The one place these slot numbers are written.

#include <cstddef>

namespace reaper_slots {

namespace event_list {
enum : std::size_t { AddItem, EnumItems, DeleteItem, GetSize, Empty, Destructor, count };
}

namespace midi_input {
enum : std::size_t { Destructor, start, stop, SwapBufs, RunPreNoteTracking, GetReadBuf, SwapBufsPrecise, Destroy, count };
}

namespace midi_output {
enum : std::size_t { Destructor, BeginBlock, EndBlock, SendMsg, Send, Destroy, count };
}

namespace project_state {
enum : std::size_t { Destructor, AddLine, GetLine, GetOutputSize, GetTempFlag, SetTempFlag, count };
}

namespace control_surface {
enum : std::size_t {
  Destructor,
  GetTypeString,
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
  count
};
}

}  // namespace reaper_slots
