#pragma once

#include "platform/vst/AEffect.h"

// The entry point a plug-in module exports, under the name kVstPluginMainName (and, for old hosts, kVstMainName with
// the same signature). The host passes its callback and gets the plug-in's effect record, or null when the plug-in
// could not be created. The host destroys the plug-in with the dispatcher's effClose.
typedef AEffect*(VSTCALLBACK* VstPluginMainProc)(audioMasterCallback hostCallback);

constexpr const char* kVstPluginMainName = "VSTPluginMain";
constexpr const char* kVstMainName = "main";
