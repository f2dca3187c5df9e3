#pragma once

#include <cstdint>

// Opcodes of AEffect::dispatcher, the host's calls into the plug-in. Arguments are (index, value, ptr, opt) as noted;
// unnamed arguments are zero.
enum AEffectOpcodes : std::int32_t {
  effOpen = 0,                    // after creation; nothing is expected
  effClose = 1,                   // the plug-in destroys itself; the record is invalid afterwards
  effSetProgram = 2,              // value: program index
  effGetProgram = 3,              // answer: current program index
  effSetProgramName = 4,          // ptr: zero-terminated name for the current program
  effGetProgramName = 5,          // ptr: text buffer for the current program's name
  effGetParamLabel = 6,           // index: parameter; ptr: text buffer for its unit
  effGetParamDisplay = 7,         // index: parameter; ptr: text buffer for its value as shown
  effGetParamName = 8,            // index: parameter; ptr: text buffer for its name
  effSetSampleRate = 10,          // opt: sample rate in Hz
  effSetBlockSize = 11,           // value: largest frame count of a block
  effMainsChanged = 12,           // value: 1 resume (processing starts), 0 suspend
  effEditGetRect = 13,            // ptr: ERect** receiving a pointer to the editor's rectangle; answer 1 with an editor
  effEditOpen = 14,               // ptr: parent window (HWND) for the editor's window; answer 1 when it opened
  effEditClose = 15,              // the editor's window goes; answer 1 when one was open
  effEditIdle = 19,               // the host's periodic idle call while the editor is open
  effGetChunk = 23,               // index: 0 bank, 1 program; ptr: void** receiving the data; answer: byte count
  effSetChunk = 24,               // index: 0 bank, 1 program; value: byte count; ptr: the data
  effProcessEvents = 25,          // ptr: VstEvents*
  effCanBeAutomated = 26,         // index: parameter; answer 1 when it can
  effGetProgramNameIndexed = 29,  // index: program; ptr: text buffer; answer 1 when the program exists
  effGetPlugCategory = 35,        // answer: VstPlugCategory
  effGetEffectName = 45,          // ptr: text buffer
  effGetVendorString = 47,        // ptr: text buffer
  effGetProductString = 48,       // ptr: text buffer
  effGetVendorVersion = 49,       // answer: the vendor's version number
  effVendorSpecific = 50,         // meaning depends on index; see the REAPER extension below
  effCanDo = 51,                  // ptr: capability text; answer 1 yes, -1 no, 0 don't know
  effGetVstVersion = 58,          // answer: the interface version the plug-in speaks
  effSetProcessPrecision = 77,    // value: kVstProcessPrecision32 or 64, before the first resume
};

// The block call a host is going to use, told with effSetProcessPrecision.
enum VstProcessPrecision : std::int32_t {
  kVstProcessPrecision32 = 0,  // processReplacing
  kVstProcessPrecision64 = 1,  // processDoubleReplacing
};

// The host buffer for texts without a customary size of their own (the host's product string), terminating zero
// included. Texts read from the host are read up to this length.
constexpr int kVstTextBufferSize = 256;
// What hosts pass for each text the plug-in answers, terminating zero included: many pass exactly this much.
constexpr int kVstMaxEffectNameLen = 32;   // effGetEffectName
constexpr int kVstMaxVendorStrLen = 64;    // effGetVendorString
constexpr int kVstMaxProductStrLen = 64;   // effGetProductString
constexpr int kVstMaxProgNameLen = 24;     // effGetProgramName, effGetProgramNameIndexed
constexpr int kVstMaxParamStrLen = 32;     // effGetParamName, effGetParamLabel, effGetParamDisplay (8 in old hosts)

// The interface version the plug-in reports for effGetVstVersion.
constexpr std::int32_t kVstVersion = 2400;

// Answers to effGetPlugCategory.
enum VstPlugCategory : std::int32_t {
  kPlugCategUnknown = 0,
  kPlugCategEffect = 1,
  kPlugCategSynth = 2,
};

// Capability texts of effCanDo that concern MIDI.
constexpr const char* kCanDoReceiveVstEvents = "receiveVstEvents";
constexpr const char* kCanDoReceiveVstMidiEvent = "receiveVstMidiEvent";
constexpr const char* kCanDoSendVstEvents = "sendVstEvents";
constexpr const char* kCanDoSendVstMidiEvent = "sendVstMidiEvent";

// REAPER's named configuration parameter query, made through effVendorSpecific: index
// kReaperNamedConfigParamIndex, value: the parameter name (const char*, zero-terminated), ptr: the result buffer,
// opt: the buffer's size in bytes. The plug-in answers kReaperNamedConfigParamAnswered when it filled the buffer and
// 0 otherwise.
constexpr std::int32_t kReaperNamedConfigParamIndex = 23;
constexpr std::intptr_t kReaperNamedConfigParamAnswered = 0xF00D;
