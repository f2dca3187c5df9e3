/*
 * Turns the calls a VST 2 host makes through a plain C effect record into operations on a plug-in
 * object, and the plug-in's requests into calls back to the host. Static entries recover the
 * object from the record, stop exceptions and choose the locking: dispatcher and parameter calls
 * take the shared mutex, audio blocks and incoming MIDI run without it. Float blocks are converted
 * to double and join the double path, so one processing routine serves both. Outgoing MIDI waits
 * in a lock-free ring that is drained after each successfully processed block. Answers given to
 * the host as pointers refer to members, so they outlive the call.
 */
#include "platform/iplug/IPlugVST.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <new>

#include "platform/realtime/AudioThread.h"

namespace {

// Writes `text` into a host buffer of `size` bytes, cut to fit and zero-terminated.
std::intptr_t writeText(void* buffer, const std::string& text, int size) {
  if (!buffer) {
    return 0;
  }
  // One byte is kept back for the terminator: "Organ" with a size of 4 copies 3 bytes and gives
  // "Org". The size must be at least 1, because size - 1 is converted to an unsigned type.
  const std::size_t length = std::min(text.size(), static_cast<std::size_t>(size - 1));
  std::memcpy(buffer, text.data(), length);
  static_cast<char*>(buffer)[length] = 0;
  return 1;
}

// Reads a zero-terminated host text of at most kVstTextBufferSize - 1 characters.
std::string readText(const void* text) {
  const auto* chars = static_cast<const char*>(text);
  // The length is bounded before the copy, so a host text without a terminator is read no further
  // than the limit. A null pointer takes the other branch and never reaches strnlen.
  return text ? std::string(chars, strnlen(chars, kVstTextBufferSize - 1)) : std::string();
}

IPlugVST* plugOf(AEffect* effect) {
  // The record's object field is a void pointer, which the constructor filled from an IPlugVST
  // pointer. The cast must name that same type; going straight to a base or derived class could
  // give a wrong address.
  return effect ? static_cast<IPlugVST*>(effect->object) : nullptr;
}

// The buffer size hosts customarily pass for each text opcode.
int textBufferSize(std::int32_t opcode) {
  switch (opcode) {
    case effGetEffectName:
      return kVstMaxEffectNameLen;
    case effGetVendorString:
      return kVstMaxVendorStrLen;
    case effGetProductString:
      return kVstMaxProductStrLen;
    case effGetProgramName:
    case effGetProgramNameIndexed:
      return kVstMaxProgNameLen;
    // Reached for the parameter name, label and display text, which share one limit.
    default:
      return kVstMaxParamStrLen;
  }
}

}  // namespace

// Fills the record once, from the configuration and the counts the base class holds at this
// moment; a later change of a count does not reach the record by itself. The event list is sized
// in pointer-sized words: those before the events array, plus one per event. With the array at
// byte 16 and 8-byte words that is 2 + 4096 = 4098. Both MIDI output buffers get their full size
// here, so that sending needs no allocation.
IPlugVST::IPlugVST(const EffectConfig& config, audioMasterCallback hostCallback)
    : IPlugBase(config),
      callback(hostCallback),
      outEvents(midiOutCapacity),
      outEventList(offsetof(VstEvents, events) / sizeof(std::intptr_t) + midiOutCapacity, 0) {
  effectRecord.magic = kEffectMagic;
  effectRecord.dispatcher = dispatcherProc;
  effectRecord.process = processAccumulatingProc;
  effectRecord.setParameter = setParameterProc;
  effectRecord.getParameter = getParameterProc;
  effectRecord.processReplacing = processReplacingProc;
  effectRecord.processDoubleReplacing = processDoubleReplacingProc;
  effectRecord.numPrograms = presetCount();
  effectRecord.numParams = paramCount();
  effectRecord.numInputs = inputChannelCount();
  effectRecord.numOutputs = outputChannelCount();
  // Both replacing flags are set regardless of the configuration, since both entries are installed
  // above. The chunk and synth bits are added only when the configuration asks for them.
  effectRecord.flags = effFlagsCanReplacing | effFlagsCanDoubleReplacing |
                       (config.statesAsChunks ? effFlagsProgramChunks : 0) |
                       (config.isInstrument ? effFlagsIsSynth : 0);
  effectRecord.initialDelay = config.latency;
  effectRecord.ioRatio = 1.0f;
  effectRecord.object = this;
  effectRecord.uniqueID = config.uniqueId;
  effectRecord.version = config.vendorVersion;
}

// --- Entries from the host. An exception must not unwind into the host, which cannot handle it: it ends the call
// with the answer 0. On the host's main and state threads the failure is described (reportHostCallFailure); on the
// audio thread it is only counted (reportRealTimeFailure), which allocates nothing. ---

std::intptr_t IPlugVST::dispatcherProc(AEffect* effect, std::int32_t opcode, std::int32_t index, std::intptr_t value,
                                       void* ptr, float opt) {
  IPlugVST* plug = plugOf(effect);
  if (!plug) {
    return 0;
  }
  if (opcode == effClose) {
    // The mutex lives in the object, so this one call cannot hold it; the host makes no other call meanwhile. The
    // object is gone whether or not its teardown failed: the host forgets the record after this call.
    try {
      delete plug;
    } catch (...) {
      reportTeardownFailure(std::current_exception());
    }
    return 1;
  }
  try {
    // The host's MIDI call runs on the audio thread: it never waits for the mutex (a state load holds it), and its
    // failure is counted, not described.
    if (opcode == effProcessEvents) {
      // The inner try keeps a MIDI failure away from the outer handler, which would describe it
      // instead of counting it.
      try {
        return plug->processEvents(static_cast<const VstEvents*>(ptr));
      } catch (...) {
        plug->reportRealTimeFailure(RealTimeCall::midiEvents);
        return 0;
      }
    }
    // The guard lives inside the try block, so an exception releases this lock before the handler
    // below runs. The report is therefore made without it, unless the same thread already holds
    // the mutex further out.
    std::lock_guard<RecursiveMutex> lock(plug->mutex());
    return plug->dispatch(opcode, index, value, ptr, opt);
  } catch (...) {
    plug->reportHostCallFailure(std::current_exception());
    return 0;
  }
}

void IPlugVST::processReplacingProc(AEffect* effect, float** inputs, float** outputs, std::int32_t frameCount) {
  if (IPlugVST* plug = plugOf(effect)) {
    try {
      // A negative frame count becomes 0 here, because processFloatBlock converts the count to an
      // unsigned size, where -1 would turn into an enormous buffer length.
      plug->processFloatBlock(inputs, outputs, std::max(frameCount, 0), false);
    } catch (...) {
      plug->reportRealTimeFailure(RealTimeCall::audioBlock);
    }
  }
}

void IPlugVST::processAccumulatingProc(AEffect* effect, float** inputs, float** outputs, std::int32_t frameCount) {
  if (IPlugVST* plug = plugOf(effect)) {
    try {
      plug->processFloatBlock(inputs, outputs, std::max(frameCount, 0), true);
    } catch (...) {
      plug->reportRealTimeFailure(RealTimeCall::audioBlock);
    }
  }
}

void IPlugVST::processDoubleReplacingProc(AEffect* effect, double** inputs, double** outputs,
                                          std::int32_t frameCount) {
  if (IPlugVST* plug = plugOf(effect)) {
    try {
      plug->processBlock(inputs, outputs, std::max(frameCount, 0));
    } catch (...) {
      plug->reportRealTimeFailure(RealTimeCall::audioBlock);
    }
  }
}

// Static because the object is already being destroyed when this is needed: its own reporting
// methods can no longer be used.
void IPlugVST::reportTeardownFailure(std::exception_ptr failure) noexcept {
  printFailure("Error in closing the plug-in", failure);
}

void IPlugVST::setParameterProc(AEffect* effect, std::int32_t index, float value) {
  if (IPlugVST* plug = plugOf(effect)) {
    try {
      plug->setParameterFromHost(index, value);
    } catch (...) {
    }
  }
}

float IPlugVST::getParameterProc(AEffect* effect, std::int32_t index) {
  IPlugVST* plug = plugOf(effect);
  try {
    return plug ? plug->parameterForHost(index) : 0.0f;
  } catch (...) {
    return 0.0f;
  }
}

// --- The dispatcher, mutex held. ---

std::intptr_t IPlugVST::dispatch(std::int32_t opcode, std::int32_t index, std::intptr_t value, void* ptr, float opt) {
  switch (opcode) {
    case effSetProgram:
      // The range is tested on the full pointer-sized value, before narrowing. On a 64-bit build
      // 4294967296 would otherwise shrink to 0 and select the first preset.
      if (value >= 0 && value < presetCount()) {
        selectPreset(static_cast<int>(value));
      }
      return 0;
    case effGetProgram:
      return currentPresetIndex();
    case effSetProgramName:
      if (ptr) {
        renameCurrentPreset(readText(ptr));
      }
      return 0;
    case effGetProgramName:
    case effGetParamLabel:
    case effGetParamDisplay:
    case effGetParamName:
    case effGetProgramNameIndexed:
    case effGetEffectName:
    case effGetVendorString:
    case effGetProductString:
      return answerText(opcode, index, ptr);
    case effSetSampleRate:
      changeSampleRate(opt);
      return 0;
    case effSetBlockSize:
      // Sizes that are not positive or do not fit an int are ignored, and the previous block size
      // stays in force.
      if (value > 0 && value <= INT_MAX) {
        setBlockSize(static_cast<int>(value));
      }
      return 0;
    case effMainsChanged:
      // Only switching on resets the plug-in; a value of 0 (suspend) changes nothing.
      if (value != 0) {
        reset();
      }
      return 0;
    case effGetChunk:
      return getChunk(ptr);
    case effSetChunk:
      return setChunk(value, ptr);
    case effCanBeAutomated:
      // Every index that has a parameter counts as automatable; an index without one answers 0.
      return getParam(index) ? 1 : 0;
    case effGetPlugCategory:
      return config().isInstrument ? kPlugCategSynth : kPlugCategEffect;
    case effGetVendorVersion:
      return config().vendorVersion;
    case effVendorSpecific:
      return index == kReaperNamedConfigParamIndex ? namedConfigParam(value, ptr, opt) : 0;
    case effCanDo:
      return canDo(static_cast<const char*>(ptr));
    case effEditGetRect:
    case effEditOpen:
    case effEditClose:
    case effEditIdle:
      return editor(opcode, ptr);
    case effGetVstVersion:
      return kVstVersion;
    case effSetProcessPrecision:
      // Both precisions run the same double block.
      return 1;
    default:
      return 0;
  }
}

// Works in two stages: texts that need no parameter are answered by the first switch, and the
// remaining opcodes look up the parameter at the index. When the preset or parameter does not
// exist the answer is 0 and the host's buffer is left untouched.
std::intptr_t IPlugVST::answerText(std::int32_t opcode, std::int32_t index, void* ptr) {
  const int size = textBufferSize(opcode);
  switch (opcode) {
    case effGetProgramName:
      return getPreset(currentPresetIndex()) ? writeText(ptr, getPreset(currentPresetIndex())->name, size) : 0;
    case effGetProgramNameIndexed:
      return getPreset(index) ? writeText(ptr, getPreset(index)->name, size) : 0;
    case effGetEffectName:
      return writeText(ptr, config().effectName, size);
    case effGetVendorString:
      return writeText(ptr, config().makerName, size);
    case effGetProductString:
      return writeText(ptr, config().productName, size);
    default:
      break;
  }
  const IParam* param = getParam(index);
  if (!param) {
    return 0;
  }
  switch (opcode) {
    case effGetParamName:
      return writeText(ptr, param->name(), size);
    case effGetParamLabel:
      return writeText(ptr, param->label(), size);
    // dispatch sends only eight opcodes here, and seven have been handled by now, so this case is
    // effGetParamDisplay.
    default:
      return writeText(ptr, param->displayText(), size);
  }
}

void IPlugVST::putStateChunkHeader(ByteChunk& chunk) {
  chunk.putInt32(stateChunkMagic);
  chunk.putInt32(stateChunkVersion);
}

int IPlugVST::stateChunkBodyPosition(const ByteChunk& chunk) {
  std::int32_t magic = 0;
  std::int32_t version = 0;
  // The inner call reads the magic word at 0 and returns the position behind it, where the outer
  // call reads the version. A complete header therefore ends at position 8, two words of 4 bytes
  // each.
  const int position = chunk.getInt32(version, chunk.getInt32(magic, 0));
  return position >= 0 && magic == stateChunkMagic && version == stateChunkVersion ? position : -1;
}

std::intptr_t IPlugVST::getChunk(void* ptr) {
  if (!ptr) {
    return 0;
  }
  void*& answer = *static_cast<void**>(ptr);
  // The host's pointer and the kept chunk are cleared before anything can fail, so an early return
  // or an exception from serializeState leaves the host with a null pointer, not one to an older
  // state.
  answer = nullptr;
  savedChunk.clear();
  if (!config().statesAsChunks) {
    return 0;
  }
  putStateChunkHeader(savedChunk);
  if (!serializeState(savedChunk)) {
    savedChunk.clear();
    return 0;
  }
  // The address is taken only after serializeState has finished, since appending may move the
  // chunk's storage. It stops being valid with the next effGetChunk, which reuses the same member.
  answer = savedChunk.data();
  return savedChunk.size();
}

// Null data or an unusable size leaves the local chunk empty, and the position is then -1.
// unserializeState is called even so, which lets the plug-in deal with data that lacks this
// header. The answer depends on the header check alone.
std::intptr_t IPlugVST::setChunk(std::intptr_t size, const void* data) {
  if (!config().statesAsChunks) {
    return 0;
  }
  ByteChunk chunk;
  if (data && size > 0 && size <= INT_MAX) {
    chunk.putBytes(data, static_cast<int>(size));
  }
  const int position = stateChunkBodyPosition(chunk);
  unserializeState(chunk, position);
  return position >= 0 ? 1 : 0;
}

std::intptr_t IPlugVST::processEvents(const VstEvents* events) {
  const rt::AudioThreadScope audioThread;
  if (!events || !config().receivesMidi) {
    return 0;
  }
  // Called once per list, even when the list turns out to hold no MIDI event.
  beginMidiEvents();
  for (int i = 0; i < events->numEvents; ++i) {
    const VstEvent* event = vstEventAt(*events, i);
    if (!event || event->type != kVstMidiType) {
      continue;
    }
    const auto* midi = reinterpret_cast<const VstMidiEvent*>(event);
    // Plain char may be signed, so a status byte of 0x90 can read as -112. The cast to an unsigned
    // byte restores 144 before the value is used as a number.
    processMidiMsg(IMidiMsg{midi->deltaFrames, static_cast<std::uint8_t>(midi->midiData[0]),
                            static_cast<std::uint8_t>(midi->midiData[1]),
                            static_cast<std::uint8_t>(midi->midiData[2])});
  }
  return 1;
}

// The opcode's arguments are reused here: the integer value carries the address of the name, and
// the float option carries the buffer size.
std::intptr_t IPlugVST::namedConfigParam(std::intptr_t name, void* buffer, float bufferSize) {
  if (!name || !buffer) {
    return 0;
  }
  // The size arrives as a float: anything not a usable count (negative, NaN, infinite) becomes 0.
  int size = 0;
  if (std::isfinite(bufferSize) && bufferSize >= 1.0f) {
    // INT_MAX is not exactly representable as a float and rounds up to 2147483648. Comparing with
    // >= catches that value, and the next smaller float, 2147483520, still fits an int, so the
    // conversion cannot overflow. Fractions are dropped: 256.7 gives 256.
    size = bufferSize >= static_cast<float>(INT_MAX) ? INT_MAX : static_cast<int>(bufferSize);
  }
  return getNamedConfigParam(reinterpret_cast<const char*>(name), buffer, size) ? kReaperNamedConfigParamAnswered : 0;
}

// Follows the VST 2 convention of three answers: 1 for yes, -1 for no and 0 for don't know. A
// capability not listed here gets 0.
std::intptr_t IPlugVST::canDo(const char* capability) const {
  const std::string text = readText(capability);
  if (text == kCanDoReceiveVstEvents || text == kCanDoReceiveVstMidiEvent) {
    return config().receivesMidi ? 1 : -1;
  }
  if (text == kCanDoSendVstEvents || text == kCanDoSendVstMidiEvent) {
    return config().sendsMidi ? 1 : -1;
  }
  return 0;
}

std::intptr_t IPlugVST::editor(std::int32_t opcode, void* ptr) {
  IGraphicsWin* graphics = getGraphics();
  switch (opcode) {
    case effEditGetRect:
      if (!ptr) {
        return 0;
      }
      *static_cast<ERect**>(ptr) = nullptr;
      if (!graphics) {
        return 0;
      }
      // An ERect lists top, left, bottom, right, so the height comes before the width: an editor
      // 640 wide and 480 high gives {0, 0, 480, 640}.
      editorRect = ERect{0, 0, static_cast<std::int16_t>(graphics->height()),
                         static_cast<std::int16_t>(graphics->width())};
      *static_cast<ERect**>(ptr) = &editorRect;
      return 1;
    case effEditOpen:
      if (!graphics || !graphics->openWindow(static_cast<HWND>(ptr))) {
        return 0;
      }
      try {
        onEditorOpened();
      } catch (...) {
        // The host takes the failed open for no editor: leave no window behind that it would never close.
        graphics->closeWindow();
        throw;
      }
      return 1;
    case effEditClose:
      // When no window was closed, onEditorClosed is not called, so the plug-in is not told of a
      // close that did not happen.
      if (!graphics || !graphics->closeWindow()) {
        return 0;
      }
      onEditorClosed();
      return 1;
    default:
      return 0;
  }
}

void IPlugVST::changeSampleRate(float rate) {
  // A rate that is NaN, infinite, zero or negative is ignored. So is the current rate, which
  // spares the plug-in a reset when a host repeats the same value.
  if (!std::isfinite(rate) || rate <= 0.0f || rate == sampleRate()) {
    return;
  }
  // The new rate is stored first, so that reset already works with it.
  setSampleRate(rate);
  reset();
}

// --- Parameters, mutex taken here: they do not come through the dispatcher. ---

void IPlugVST::setParameterFromHost(int index, float value) {
  // The mutex is recursive, so a host that answers a call from the plug-in by setting a parameter
  // on the same thread can enter here while the dispatcher still holds it.
  std::lock_guard<RecursiveMutex> lock(mutex());
  IParam* param = getParam(index);
  // A NaN or infinite value is dropped before it can be stored, and onParamChange is not called
  // for it.
  if (!param || !std::isfinite(value)) {
    return;
  }
  param->setNormalized(value);
  onParamChange(index);
}

float IPlugVST::parameterForHost(int index) {
  std::lock_guard<RecursiveMutex> lock(mutex());
  const IParam* param = getParam(index);
  return param ? static_cast<float>(param->normalized()) : 0.0f;
}

// --- The audio block, mutex not held. ---

void IPlugVST::processBlock(double** inputs, double** outputs, int frameCount) {
  const rt::AudioThreadScope audioThread;
  // MIDI queued while the block is processed goes out with that same block. If processing throws,
  // sending is skipped and the messages stay in the ring for the next block.
  processDoubleReplacing(inputs, outputs, frameCount);
  sendQueuedMidi();
}

// Runs a float block through the double path by way of member buffers. All inputs are copied
// before any output is written, so the host may pass the same memory for both. The buffers keep
// their capacity between blocks, so memory is allocated only when the channel count or block
// length grows beyond what was held before.
void IPlugVST::processFloatBlock(float** inputs, float** outputs, int frameCount, bool accumulate) {
  const rt::AudioThreadScope audioThread;
  const int inputCount = inputChannelCount();
  const int outputCount = outputChannelCount();
  // The outer vector gets its final size before the loop takes data pointers. Channels are
  // numbered inputs first: with 2 inputs and 1 output, buffers 0 and 1 are inputs and buffer 2 is
  // the output.
  doubleBuffers.resize(static_cast<std::size_t>(inputCount + outputCount));
  doubleInputs.clear();
  doubleOutputs.clear();
  for (int channel = 0; channel < inputCount + outputCount; ++channel) {
    std::vector<double>& buffer = doubleBuffers[static_cast<std::size_t>(channel)];
    buffer.resize(static_cast<std::size_t>(frameCount));
    if (channel < inputCount) {
      std::copy(inputs[channel], inputs[channel] + frameCount, buffer.begin());
      doubleInputs.push_back(buffer.data());
    } else {
      doubleOutputs.push_back(buffer.data());
    }
  }
  processBlock(doubleInputs.data(), doubleOutputs.data(), frameCount);
  for (int channel = 0; channel < outputCount; ++channel) {
    const double* block = doubleOutputs[static_cast<std::size_t>(channel)];
    float* out = outputs[channel];
    for (int i = 0; i < frameCount; ++i) {
      // The sum is made in double and narrowed once: a host sample of 0.25 plus a block sample of
      // 0.5 stores 0.75 when accumulating, and 0.5 when replacing.
      out[i] = static_cast<float>(accumulate ? out[i] + block[i] : block[i]);
    }
  }
}

// --- Services for the plug-in. ---

bool IPlugVST::sendMidiMsg(const IMidiMsg& message) {
  if (!config().sendsMidi) {
    return false;
  }
  // Only the producer writes the tail, so a relaxed read is enough. The acquire read of the head
  // pairs with the consumer's release store: a slot counted as free has already been copied out.
  const std::size_t tail = midiOutTail.load(std::memory_order_relaxed);
  // A full ring refuses the message instead of overwriting an older one. With tail 4100 and head
  // 10, 4090 messages wait and 6 more fit; the next goes to slot 4100 % 4096 = 4.
  if (tail - midiOutHead.load(std::memory_order_acquire) >= midiOutCapacity) {
    return false;
  }
  midiOutRing[tail % midiOutCapacity] = message;
  // The release store comes after the slot is written, so a consumer that sees the new tail also
  // sees the whole message.
  midiOutTail.store(tail + 1, std::memory_order_release);
  return true;
}

void IPlugVST::sendQueuedMidi() {
  const std::size_t head = midiOutHead.load(std::memory_order_relaxed);
  // The count is fixed here; messages queued later wait for the next call. It cannot exceed the
  // ring's capacity, so the event buffers made at construction suffice.
  const std::size_t count = midiOutTail.load(std::memory_order_acquire) - head;
  if (count == 0) {
    return;
  }
  for (std::size_t i = 0; i < count; ++i) {
    // The modulo lets a run cross the end of the ring: from head 4094, three messages come from
    // slots 4094, 4095 and 0.
    const IMidiMsg& message = midiOutRing[(head + i) % midiOutCapacity];
    VstMidiEvent& event = outEvents[i];
    event = VstMidiEvent{};
    event.type = kVstMidiType;
    // By VST 2 convention this size leaves out the type and byteSize fields themselves, hence the
    // two words subtracted.
    event.byteSize = static_cast<std::int32_t>(sizeof(VstMidiEvent) - 2 * sizeof(std::int32_t));
    event.deltaFrames = message.offset;
    event.midiData[0] = static_cast<char>(message.status);
    event.midiData[1] = static_cast<char>(message.data1);
    event.midiData[2] = static_cast<char>(message.data2);
  }
  // The slots are given back once everything is copied, before the host is called, so the producer
  // has room again during that call.
  midiOutHead.store(head + count, std::memory_order_release);
  // The list's pointer array is longer than declared, so it lives in word storage big enough for all of them.
  auto* list = new (outEventList.data()) VstEvents{};
  list->numEvents = static_cast<std::int32_t>(count);
  VstEvent** slots = list->events;
  for (std::size_t i = 0; i < count; ++i) {
    slots[i] = reinterpret_cast<VstEvent*>(&outEvents[i]);
  }
  callHost(audioMasterProcessEvents, 0, 0, list, 0.0f);
}

void IPlugVST::getTime(ITimeInfo& timeInfo) {
  const std::intptr_t answer = callHost(audioMasterGetTime, 0,
                                        kVstPpqPosValid | kVstTempoValid | kVstBarsValid | kVstCyclePosValid |
                                            kVstTimeSigValid,
                                        nullptr, 0.0f);
  const auto* info = reinterpret_cast<const VstTimeInfo*>(answer);
  // Without a time record from the host, the caller's values stay as they were.
  if (!info) {
    return;
  }
  timeInfo.samplePos = info->samplePos;
  // Flags passed in the request are only a wish; the host marks in its answer which fields it
  // filled. A field whose flag is missing is not copied.
  if (info->flags & kVstTempoValid) {
    timeInfo.tempo = info->tempo;
  }
  if (info->flags & kVstPpqPosValid) {
    timeInfo.ppqPos = info->ppqPos;
  }
  if (info->flags & kVstBarsValid) {
    timeInfo.lastBar = info->barStartPos;
  }
  if (info->flags & kVstCyclePosValid) {
    timeInfo.cycleStart = info->cycleStartPos;
    timeInfo.cycleEnd = info->cycleEndPos;
  }
  if (info->flags & kVstTimeSigValid) {
    timeInfo.numerator = info->timeSigNumerator;
    timeInfo.denominator = info->timeSigDenominator;
  }
  // These two flags are states and not validity marks, so a missing bit means false and overwrites
  // the old value.
  timeInfo.transportIsRunning = (info->flags & kVstTransportPlaying) != 0;
  timeInfo.transportLoopEnabled = (info->flags & kVstTransportCycleActive) != 0;
}

void IPlugVST::informHostOfParamChange(int index, double normalizedValue) {
  callHost(audioMasterAutomate, index, 0, nullptr, static_cast<float>(normalizedValue));
}

void IPlugVST::informHostOfEditorSize(int width, int height) {
  // The width travels as the index and the height as the value, as this opcode expects.
  callHost(audioMasterSizeWindow, width, height, nullptr, 0.0f);
}

void IPlugVST::onGraphicsAttached() {
  effectRecord.flags |= effFlagsHasEditor;
}

std::string IPlugVST::hostProductString() {
  // The zeroed buffer yields an empty name when the host writes nothing, and the terminator set
  // after the call ends a text that filled the whole buffer.
  char product[kVstTextBufferSize] = {};
  callHost(audioMasterGetProductString, 0, 0, product, 0.0f);
  product[kVstTextBufferSize - 1] = 0;
  return product;
}

std::intptr_t IPlugVST::callHost(std::int32_t opcode, std::int32_t index, std::intptr_t value, void* ptr, float opt) {
  // The scope object lives until the callback has returned, so it covers the whole host call.
  const rt::HostCallScope hostCall;
  return callback ? callback(&effectRecord, opcode, index, value, ptr, opt) : 0;
}
