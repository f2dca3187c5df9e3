#pragma once

#include <cstdint>

// The effect record: the one structure a VST 2 host and a plug-in share. The plug-in owns it (it lives inside the
// plug-in object), fills it at creation and hands it to the host through the entry point; from then on the host
// reaches the plug-in only through the function pointers below. Layout and widths are the binary contract, so they
// never change.

struct AEffect;

// The host callback: the plug-in's way to ask the host things (see HostOpcodes.h). `effect` may be null for questions
// asked before the host knows the effect (during the entry point).
typedef std::intptr_t (*audioMasterCallback)(AEffect* effect, std::int32_t opcode, std::int32_t index,
                                             std::intptr_t value, void* ptr, float opt);

// The host's calls into the plug-in (see EffectOpcodes.h for the dispatcher's opcodes).
typedef std::intptr_t (*AEffectDispatcherProc)(AEffect* effect, std::int32_t opcode, std::int32_t index,
                                               std::intptr_t value, void* ptr, float opt);
typedef void (*AEffectProcessProc)(AEffect* effect, float** inputs, float** outputs, std::int32_t sampleFrames);
typedef void (*AEffectProcessDoubleProc)(AEffect* effect, double** inputs, double** outputs,
                                         std::int32_t sampleFrames);
typedef void (*AEffectSetParameterProc)(AEffect* effect, std::int32_t index, float parameter);
typedef float (*AEffectGetParameterProc)(AEffect* effect, std::int32_t index);

// 'VstP': a host refuses a record without it.
constexpr std::int32_t kEffectMagic = 0x56737450;

// Bits of AEffect::flags.
enum VstAEffectFlags : std::int32_t {
  effFlagsHasEditor = 1 << 0,
  effFlagsCanReplacing = 1 << 4,
  effFlagsProgramChunks = 1 << 5,  // the state travels as one opaque chunk (effGetChunk / effSetChunk)
  effFlagsIsSynth = 1 << 8,        // the host lists the plug-in as an instrument
  effFlagsNoSoundInStop = 1 << 9,
  effFlagsCanDoubleReplacing = 1 << 12,
};

struct AEffect {
  std::int32_t magic;                  // kEffectMagic
  AEffectDispatcherProc dispatcher;    // every opcode of EffectOpcodes.h; effClose destroys the plug-in
  AEffectProcessProc process;          // the old accumulating block call: adds the block's output to `outputs`
  AEffectSetParameterProc setParameter;
  AEffectGetParameterProc getParameter;
  std::int32_t numPrograms;
  std::int32_t numParams;
  std::int32_t numInputs;
  std::int32_t numOutputs;
  std::int32_t flags;                  // VstAEffectFlags
  std::intptr_t resvd1;                // reserved for the host
  std::intptr_t resvd2;                // reserved for the host
  std::int32_t initialDelay;           // latency in samples
  std::int32_t realQualities;          // unused
  std::int32_t offQualities;           // unused
  float ioRatio;                       // unused, 1
  void* object;                        // the plug-in object behind the record
  void* user;                          // free for the host's own use
  std::int32_t uniqueID;               // four-character code identifying the plug-in
  std::int32_t version;                // the plug-in's version
  AEffectProcessProc processReplacing;
  AEffectProcessDoubleProc processDoubleReplacing;
  char future[56];                     // zero
};
