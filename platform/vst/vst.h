#pragma once

// The VST 2 binary interface as plug-in and host see it.
#include "platform/vst/AEffect.h"
#include "platform/vst/ERect.h"
#include "platform/vst/EffectOpcodes.h"
#include "platform/vst/HostOpcodes.h"
#include "platform/vst/VstEvents.h"
#include "platform/vst/VstPluginMain.h"
#include "platform/vst/VstTimeInfo.h"
