#pragma once

#include <cstdint>

// Opcodes of the host callback (audioMasterCallback), the plug-in's calls into the host. Arguments are
// (effect, index, value, ptr, opt) as noted; unnamed arguments are zero.
enum AudioMasterOpcodes : std::int32_t {
  audioMasterAutomate = 0,         // index: parameter; opt: its new normalised value. The host must not call
                                   // setParameter back from inside it, and must accept it for an effect it does not
                                   // know yet (the plug-in reports during the entry point).
  audioMasterVersion = 1,          // answer: the host's interface version
  audioMasterGetTime = 7,          // value: VstTimeInfoFlags wanted; answer: VstTimeInfo* (as intptr) or 0
  audioMasterProcessEvents = 8,    // ptr: VstEvents* leaving at the plug-in's MIDI output in the current block
  audioMasterSizeWindow = 15,      // index: width, value: height of the editor in pixels
  audioMasterGetProductString = 33,  // ptr: text buffer of kVstTextBufferSize bytes for the host's product name
};

// REAPER's extensions of the host callback all use this opcode; the index says which one.
constexpr std::int32_t kReaperHostOpcode = static_cast<std::int32_t>(0xdeadbeefu);

// Function lookup: effect null, index kReaperGetApiFunction, ptr: the function's name (const char*); answer: the
// function's address, or 0 when the host does not offer it.
constexpr std::int32_t kReaperGetApiFunction = static_cast<std::int32_t>(0xdeadf00du);

// Context of the asking FX: effect = the asking plug-in's record, index kReaperGetFxContext, value one of
// ReaperFxContext; answer: the handle, or 0.
constexpr std::int32_t kReaperGetFxContext = static_cast<std::int32_t>(0xdeadf00eu);

enum ReaperFxContext : std::intptr_t {
  kReaperFxContextParentTrack = 1,  // the track (MediaTrack*) holding the FX in its normal or input chain
  kReaperFxContextParentTake = 2,   // the take (MediaItem_Take*) when the FX sits in a take's chain
};
