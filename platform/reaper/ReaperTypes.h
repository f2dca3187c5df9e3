#pragma once
// The opaque handles REAPER hands to a plug-in. REAPER never shows their insides; a plug-in only passes them back.

#include "platform/win32/win32.h"

class ReaProject;
class MediaTrack;
class MediaItem;
class MediaItem_Take;
class TrackEnvelope;
class IReaperControlSurface;

// Audio samples as REAPER's audio hook sees them.
typedef double ReaSample;

// One entry of an action section: the command id and its description.
struct KbdCmd {
  DWORD cmd;
  const char* text;
};
static_assert(sizeof(KbdCmd) == (sizeof(void*) == 8 ? 16 : 8), "KbdCmd: REAPER's size");

// An action section (main, MIDI editor, ...). The main section has the unique id 0.
// Only the first of REAPER's fields are declared: the plug-in only reads REAPER's sections through a pointer and
// never makes or copies one, so the record's full size never matters here.
struct KbdSectionInfo {
  int uniqueID;
  const char* name;
  KbdCmd* action_list;
  int action_list_cnt;
};
