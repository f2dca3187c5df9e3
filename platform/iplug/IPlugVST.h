#pragma once

#include "platform/iplug/IPlugBase.h"
#include "platform/vst/vst.h"

#include <array>
#include <atomic>
#include <exception>
#include <vector>

// The framework's VST 2 side: it owns the effect record the host drives and turns the host's calls into the
// operations of IPlugBase.
//
// How the host's calls map (every dispatcher call except effClose and effProcessEvents runs with mutex() held):
// - effMainsChanged with value 1 (resume) calls reset(); so does effSetSampleRate when the rate changes.
// - setParameter stores the normalised value, then onParamChange(index); getParameter answers the normalised value
//   (both take mutex(), they do not come through the dispatcher).
// - effProcessEvents calls beginMidiEvents, then processMidiMsg once per MIDI event, in list order; other event types
//   are skipped. It runs without the mutex: the host's MIDI call is on the audio thread, which must never wait for
//   a state load or an editor call that holds it.
// - processReplacing / processDoubleReplacing call processDoubleReplacing without the mutex, then send the MIDI
//   queued by sendMidiMsg with one audioMasterProcessEvents call. The old accumulating `process` does the same and
//   adds the block's output to what the host's outputs hold. effSetProcessPrecision answers 1 for either precision.
// - Texts are cut to the buffer size hosts customarily pass for each opcode (kVstMaxEffectNameLen and its kin).
// - A failure in a host call answers 0: in the audio block and the host's MIDI call it is counted through
//   reportRealTimeFailure, elsewhere handed to reportHostCallFailure; a failing teardown in effClose is written to
//   the standard error stream.
// - effGetChunk (bank or program alike) answers the header (stateChunkMagic, stateChunkVersion) followed by what
//   serializeState appends (or what it replaced the whole chunk by), or nothing when it returns false. effSetChunk hands the chunk to unserializeState with the
//   position behind the header, or -1 when the header is missing or of an unknown version.
// - effSetProgram only selects the slot: it restores nothing.
// - effVendorSpecific with index kReaperNamedConfigParamIndex calls getNamedConfigParam and answers
//   kReaperNamedConfigParamAnswered when it returns true.
// - The editor, once a graphics object is attached (the record then carries effFlagsHasEditor): effEditGetRect
//   answers the graphics object's size; effEditOpen creates its window inside the host's parent, then
//   onEditorOpened(); effEditClose destroys the window, then onEditorClosed(); effEditIdle answers 0, since the
//   framework draws nothing. Each answers 0 without a graphics object (effEditOpen also when the window is open
//   already or the parent is not a window, effEditClose when no window is open). A resize of the open editor reaches
//   the host as audioMasterSizeWindow.
// - effClose deletes the plug-in object; the plug-in must have been created with new.
class IPlugVST : public IPlugBase {
public:
  static constexpr std::int32_t stateChunkMagic = 0x70666674;
  static constexpr std::int32_t stateChunkVersion = 0x00010000;
  // The header's size in bytes: the magic word and the version word.
  static constexpr int stateChunkHeaderSize = 2 * static_cast<int>(sizeof(std::int32_t));

  // Appends the header that effGetChunk puts in front of the plug-in's state. Any thread.
  static void putStateChunkHeader(ByteChunk& chunk);
  // The position behind the header, or -1 when the chunk does not start with this version's header. Any thread.
  static int stateChunkBodyPosition(const ByteChunk& chunk);

  // Configures the effect record from `config`. `hostCallback` may be null (no host: every question gets 0).
  IPlugVST(const EffectConfig& config, audioMasterCallback hostCallback);

  // The effect record the host drives; its address is stable for the plug-in's life. Creating thread (the entry point
  // may adjust it before handing it out).
  AEffect& effect() { return effectRecord; }
  audioMasterCallback hostCallback() const { return callback; }

  bool sendMidiMsg(const IMidiMsg& message) override;
  void getTime(ITimeInfo& timeInfo) override;
  void informHostOfParamChange(int index, double normalizedValue) override;
  void informHostOfEditorSize(int width, int height) override;

protected:
  std::string hostProductString() override;
  void onGraphicsAttached() override;

private:
  // The effect record's entries, which the host calls with VST 2's calling convention.
  static std::intptr_t VSTCALLBACK dispatcherProc(AEffect* effect, std::int32_t opcode, std::int32_t index,
                                                  std::intptr_t value, void* ptr, float opt);
  static void VSTCALLBACK processReplacingProc(AEffect* effect, float** inputs, float** outputs,
                                              std::int32_t frameCount);
  static void VSTCALLBACK processAccumulatingProc(AEffect* effect, float** inputs, float** outputs,
                                                 std::int32_t frameCount);
  static void VSTCALLBACK processDoubleReplacingProc(AEffect* effect, double** inputs, double** outputs,
                                                    std::int32_t frameCount);
  static void VSTCALLBACK setParameterProc(AEffect* effect, std::int32_t index, float value);
  static float VSTCALLBACK getParameterProc(AEffect* effect, std::int32_t index);

  std::intptr_t dispatch(std::int32_t opcode, std::int32_t index, std::intptr_t value, void* ptr, float opt);
  std::intptr_t answerText(std::int32_t opcode, std::int32_t index, void* ptr);
  std::intptr_t getChunk(void* ptr);
  std::intptr_t setChunk(std::intptr_t size, const void* data);
  std::intptr_t processEvents(const VstEvents* events);
  std::intptr_t namedConfigParam(std::intptr_t name, void* buffer, float bufferSize);
  std::intptr_t canDo(const char* capability) const;
  std::intptr_t editor(std::int32_t opcode, void* ptr);
  void changeSampleRate(float rate);
  void processBlock(double** inputs, double** outputs, int frameCount);
  void processFloatBlock(float** inputs, float** outputs, int frameCount, bool accumulate);
  static void reportTeardownFailure(std::exception_ptr failure) noexcept;
  void setParameterFromHost(int index, float value);
  float parameterForHost(int index);
  void sendQueuedMidi();
  std::intptr_t callHost(std::int32_t opcode, std::int32_t index, std::intptr_t value, void* ptr, float opt);

  AEffect effectRecord{};
  audioMasterCallback callback;
  ByteChunk savedChunk;  // kept until the next effGetChunk: the host reads it after the call returns
  ERect editorRect{};    // answered by effEditGetRect: the host reads it after the call returns

  // MIDI output: a fixed ring from sendMidiMsg (one producer at a time) to the audio block (the one consumer), so
  // that neither side allocates or waits. Head and tail count messages since the start; the ring holds
  // tail - head of them.
  static constexpr std::size_t midiOutCapacity = 4096;
  std::array<IMidiMsg, midiOutCapacity> midiOutRing{};
  std::atomic<std::size_t> midiOutHead{0};
  std::atomic<std::size_t> midiOutTail{0};
  std::vector<VstMidiEvent> outEvents;      // midiOutCapacity events, made at construction
  std::vector<std::intptr_t> outEventList;  // word storage for a VstEvents with room for every event pointer

  std::vector<std::vector<double>> doubleBuffers;  // one per input, then one per output, for float blocks
  std::vector<double*> doubleInputs;
  std::vector<double*> doubleOutputs;
};
