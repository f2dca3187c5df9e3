#pragma once
// REAPER's function table as a plug-in sees it: one global function pointer per REAPER function the system calls,
// named exactly like REAPER's function. REAPER hands the addresses out by name; loadReaperFunctions fills the table.

#include "platform/reaper/IReaperControlSurface.h"
#include "platform/reaper/Midi.h"
#include "platform/reaper/Registrations.h"
#include "platform/reaper/ReaperTypes.h"

#include <string>
#include <vector>

extern "C++" {
#define REAPER_FUNCTION(ReturnType, Name, Parameters) extern ReturnType(*Name) Parameters;
#include "platform/reaper/ReaperFunctions.inc"
#undef REAPER_FUNCTION
}

// Fills every pointer of the table with getFunc(name) and returns how many came back null.
// Main thread, before anything calls REAPER.
int loadReaperFunctions(void* (*getFunc)(const char* name));

// The same, also telling which names came back null (in table order).
int loadReaperFunctions(void* (*getFunc)(const char* name), std::vector<std::string>& missingNames);

// The names of the table, in table order.
const std::vector<const char*>& reaperFunctionNames();
