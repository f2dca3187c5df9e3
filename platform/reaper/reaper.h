#pragma once
// Everything of REAPER's API a plug-in sees: the opaque types, the control-surface interface, the registration
// records, MIDI devices and the function table.

#include "platform/reaper/IReaperControlSurface.h"
#include "platform/reaper/Midi.h"
#include "platform/reaper/ReaperFunctions.h"
#include "platform/reaper/ReaperTypes.h"
#include "platform/reaper/Registrations.h"
