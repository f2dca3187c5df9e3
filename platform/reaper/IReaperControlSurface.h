#pragma once
// The control-surface interface: REAPER calls every registered surface ("csurf_inst") on its main thread, the
// periodic Run() once per main-loop cycle and the notifications inside the call that caused the change.
// Slots are in REAPER's order, the destructor's first; everything but the three strings has REAPER's do-nothing
// default.

#include "platform/reaper/DestructorSlot.h"
#include "platform/reaper/ReaperTypes.h"

class IReaperControlSurface {
  REAPER_INTERFACE_DESTRUCTOR(IReaperControlSurface)
  virtual const char* GetTypeString() = 0;
  virtual const char* GetDescString() = 0;
  virtual const char* GetConfigString() = 0;
  virtual void CloseNoReset() {}
  virtual void Run() {}
  virtual void SetTrackListChange() {}
  virtual void SetSurfaceVolume(MediaTrack* /*trackid*/, double /*volume*/) {}
  virtual void SetSurfacePan(MediaTrack* /*trackid*/, double /*pan*/) {}
  virtual void SetSurfaceMute(MediaTrack* /*trackid*/, bool /*mute*/) {}
  virtual void SetSurfaceSelected(MediaTrack* /*trackid*/, bool /*selected*/) {}
  virtual void SetSurfaceSolo(MediaTrack* /*trackid*/, bool /*solo*/) {}
  virtual void SetSurfaceRecArm(MediaTrack* /*trackid*/, bool /*recarm*/) {}
  virtual void SetPlayState(bool /*play*/, bool /*pause*/, bool /*rec*/) {}
  virtual void SetRepeatState(bool /*rep*/) {}
  virtual void SetTrackTitle(MediaTrack* /*trackid*/, const char* /*title*/) {}
  virtual bool GetTouchState(MediaTrack* /*trackid*/, int /*isPan*/) { return false; }
  virtual void SetAutoMode(int /*mode*/) {}
  virtual void ResetCachedVolPanStates() {}
  virtual void OnTrackSelection(MediaTrack* /*trackid*/) {}
  virtual bool IsKeyDown(int /*key*/) { return false; }
  virtual int Extended(int /*call*/, void* /*parm1*/, void* /*parm2*/, void* /*parm3*/) { return 0; }
};

// Codes of Extended() that REAPER sends (parameters as documented per code).
enum : int {
  CSURF_EXT_SETINPUTMONITOR = 0x10001,     // MediaTrack*, int* mode
  CSURF_EXT_SETSENDVOLUME = 0x10005,       // MediaTrack*, int* send index, double* volume
  CSURF_EXT_SETSENDPAN = 0x10006,          // MediaTrack*, int* send index, double* pan
  CSURF_EXT_SETFXENABLED = 0x10007,        // MediaTrack*, int* fx number, enabled as pointer value
  CSURF_EXT_SETFXPARAM = 0x10008,          // MediaTrack*, int* (fx << 16 | param), double* value
  CSURF_EXT_SETBPMANDPLAYRATE = 0x10009,   // double* bpm or null, double* play rate or null
  CSURF_EXT_SETLASTTOUCHEDFX = 0x1000A,    // MediaTrack*, int* media-item index, int* fx number
  CSURF_EXT_SETFOCUSEDFX = 0x1000B,        // MediaTrack*, int* media-item index, int* fx number
  CSURF_EXT_SETFXOPEN = 0x10012,           // MediaTrack*, int* fx number, open flag as pointer value
  CSURF_EXT_SETFXCHANGE = 0x10013,         // MediaTrack*, flags as pointer value (bit 0: input chain)
  CSURF_EXT_SETFXPARAM_RECFX = 0x10018,    // as CSURF_EXT_SETFXPARAM, input chain
};
