#pragma once

#include <cstddef>
#include <cstdint>

// The effect record: the one structure a VST 2 host and a plug-in share. The plug-in owns it (it lives inside the
// plug-in object), fills it at creation and hands it to the host through the entry point; from then on the host
// reaches the plug-in only through the function pointers below. Layout and widths are the binary contract, so they
// never change.

struct AEffect;

// The calling convention of every function the host and the plug-in call through the interface: cdecl, which
// 32-bit Windows compilers must be told (their callbacks are often stdcall); nothing elsewhere.
#if defined(_WIN32) && !defined(_WIN64)
#define VSTCALLBACK __cdecl
#else
#define VSTCALLBACK
#endif

// The host callback: the plug-in's way to ask the host things (see HostOpcodes.h). `effect` may be null for questions
// asked before the host knows the effect (during the entry point).
typedef std::intptr_t(VSTCALLBACK* audioMasterCallback)(AEffect* effect, std::int32_t opcode, std::int32_t index,
                                                        std::intptr_t value, void* ptr, float opt);

// The host's calls into the plug-in (see EffectOpcodes.h for the dispatcher's opcodes).
typedef std::intptr_t(VSTCALLBACK* AEffectDispatcherProc)(AEffect* effect, std::int32_t opcode, std::int32_t index,
                                                          std::intptr_t value, void* ptr, float opt);
typedef void(VSTCALLBACK* AEffectProcessProc)(AEffect* effect, float** inputs, float** outputs,
                                              std::int32_t sampleFrames);
typedef void(VSTCALLBACK* AEffectProcessDoubleProc)(AEffect* effect, double** inputs, double** outputs,
                                                    std::int32_t sampleFrames);
typedef void(VSTCALLBACK* AEffectSetParameterProc)(AEffect* effect, std::int32_t index, float parameter);
typedef float(VSTCALLBACK* AEffectGetParameterProc)(AEffect* effect, std::int32_t index);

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

// The layout the hosts of each platform expect: every field at its natural alignment, pointers and intptr_t of the
// platform's width (64-bit Windows is LLP64, so nothing here may depend on long).
static_assert(sizeof(void*) != 4 || sizeof(AEffect) == 144, "AEffect is 144 bytes on 32-bit platforms");
static_assert(sizeof(void*) != 8 || sizeof(AEffect) == 192, "AEffect is 192 bytes on 64-bit platforms");
static_assert(offsetof(AEffect, flags) == (sizeof(void*) == 4 ? 36 : 56), "AEffect::flags in its place");
static_assert(offsetof(AEffect, resvd1) == (sizeof(void*) == 4 ? 40 : 64), "AEffect::resvd1 in its place");
static_assert(offsetof(AEffect, object) == (sizeof(void*) == 4 ? 64 : 96), "AEffect::object in its place");
static_assert(offsetof(AEffect, uniqueID) == (sizeof(void*) == 4 ? 72 : 112), "AEffect::uniqueID in its place");
static_assert(offsetof(AEffect, processReplacing) == (sizeof(void*) == 4 ? 80 : 120),
              "AEffect::processReplacing in its place");
