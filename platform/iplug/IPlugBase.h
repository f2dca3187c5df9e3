#pragma once

#include "platform/iplug/ByteChunk.h"
#include "platform/iplug/EffectConfig.h"
#include "platform/iplug/IGraphicsWin.h"
#include "platform/iplug/IMidiMsg.h"
#include "platform/iplug/IParam.h"
#include "platform/iplug/IPreset.h"
#include "platform/iplug/ITimeInfo.h"
#include "platform/iplug/RecursiveMutex.h"

#include <atomic>
#include <exception>
#include <memory>
#include <string>
#include <vector>

// The plug-in framework's format-independent half: configuration, parameters, preset slots, the per-instance recursive
// mutex, host classification, sample rate and block size, and the operations a plug-in overrides. The plug-in format
// (IPlugVST) supplies the host-facing side: how MIDI leaves, how host time and the host's name are asked, how
// parameter changes are reported.
//
// Threads: the host's calls reach the overridable operations on the host's threads; all of them except the audio
// block run with mutex() held. The plug-in's own code may take mutex() on any thread to serialise with the host.
class IPlugBase {
public:
  enum class Host { unknown, reaper };

  // Throws std::invalid_argument when the channel I/O does not read "<inputs>-<outputs>".
  explicit IPlugBase(const EffectConfig& config);
  virtual ~IPlugBase() = default;
  IPlugBase(const IPlugBase&) = delete;
  IPlugBase& operator=(const IPlugBase&) = delete;

  const EffectConfig& config() const { return effectConfig; }
  // Audio channels from the configuration's channel I/O; inputs include the side-chain channels.
  int inputChannelCount() const { return inputChannels; }
  int outputChannelCount() const { return outputChannels; }

  // The per-instance recursive mutex. Any thread.
  RecursiveMutex& mutex() { return instanceMutex; }

  // Parameter `index`, or null outside 0..paramCount-1. Hold mutex() while using it.
  IParam* getParam(int index);
  int paramCount() const { return static_cast<int>(params.size()); }

  // Preset slot `index`, or null outside 0..presetCount-1. Hold mutex() while using it.
  const IPreset* getPreset(int index) const;
  int presetCount() const { return static_cast<int>(presets.size()); }
  int currentPresetIndex() const { return currentPreset; }
  // Captures the current state (serializeState) under `name` into the first uncaptured slot; false when every slot is
  // captured. Any thread; takes mutex().
  bool makePresetFromCurrentState(const std::string& name);
  // Captures the current state under the name "Empty" into every slot still uncaptured. Any thread; takes mutex().
  void fillUncapturedPresets();

  // Which host runs the plug-in, classified once from the product string the host reports: REAPER when it contains
  // "reaper" in any letter case. Any thread; takes mutex().
  Host host();

  // Sample rate (Hz) and largest block size as last set by the host; 44100 and 1024 until then. Any thread.
  double sampleRate() const { return currentSampleRate; }
  int blockSize() const { return currentBlockSize; }

  // Hands a short MIDI message to the plug-in's MIDI output; it leaves at the end of the current (or next) audio
  // block, in sending order. False when the plug-in does not send MIDI, or when the output's fixed room (4096
  // messages between two blocks) is full: the message is then dropped. Allocates nothing and never waits. One thread
  // at a time (the host's MIDI call or the audio block).
  virtual bool sendMidiMsg(const IMidiMsg& message) = 0;
  // Reads the host's time and transport into `timeInfo`; fields the host does not report keep their values. Any
  // thread the host allows time queries on (the audio block and the host's MIDI call).
  virtual void getTime(ITimeInfo& timeInfo) = 0;
  // Reports to the host that parameter `index` now has `normalizedValue` (automation). Any thread.
  virtual void informHostOfParamChange(int index, double normalizedValue) = 0;
  // Tells the host that the open editor is now `width` x `height` pixels. Editor thread.
  virtual void informHostOfEditorSize(int width, int height) = 0;

  // The plug-in's editor: it hands its graphics object over once, while it is being built (a later one replaces it
  // and its window). Null before. Editor thread.
  void attachGraphics(std::unique_ptr<IGraphicsWin> graphics);
  IGraphicsWin* getGraphics() { return graphics.get(); }

  // The host calls whose failures are counted rather than described: they run on the audio thread.
  enum class RealTimeCall { audioBlock, midiEvents };

protected:
  // --- Operations a plug-in overrides; the defaults do nothing. ---

  // A host call other than the audio block and the MIDI call failed; it answered 0. Host thread.
  virtual void reportHostCallFailure(std::exception_ptr failure) noexcept;
  // Writes "<context>: <the failure's text>" to the standard error stream, the framework's last resort. Any thread
  // but the audio thread.
  static void printFailure(const char* context, std::exception_ptr failure) noexcept;
  // The audio block or the host's MIDI call failed and was dropped. It must neither allocate nor block. Audio thread.
  virtual void reportRealTimeFailure(RealTimeCall call) noexcept;

  // The host (re)starts processing: drop whatever depends on past blocks. Runs on resume and after a change of the
  // sample rate. Host thread, mutex held.
  virtual void reset() {}
  // The host changed parameter `index`; its new value is already set. Host thread, mutex held.
  virtual void onParamChange(int index);
  // The host's MIDI call begins: its messages follow (none when it carries no MIDI). Host thread (normally the audio
  // thread), mutex NOT held: the call must never wait for a state load.
  virtual void beginMidiEvents() {}
  // One short MIDI message from the host, before the block it belongs to. Host thread (normally the audio thread),
  // mutex NOT held.
  virtual void processMidiMsg(const IMidiMsg& message);
  // The audio block. The default silences the outputs. Audio thread, mutex NOT held.
  virtual void processDoubleReplacing(double** inputs, double** outputs, int frameCount);
  // Appends the plug-in's state to `chunk`; false when there is no state to give. It may replace what the chunk
  // holds, the header included, to give back a chunk exactly as unserializeState got it. Host thread, mutex held.
  virtual bool serializeState(ByteChunk& chunk) = 0;
  // Restores the state from `chunk` starting at `startPos`, which is -1 when the chunk did not carry the framework's
  // header (the plug-in then reports bad data and keeps its state). Returns the position behind what it read.
  // Host thread, mutex held.
  virtual int unserializeState(const ByteChunk& chunk, int startPos) = 0;
  // REAPER's query of a named configuration parameter: `name` zero-terminated, `buffer` of `bufferSize` bytes (0 when
  // the host gave no usable size). True when the plug-in answered into the buffer. Host thread, mutex held.
  virtual bool getNamedConfigParam(const char* name, void* buffer, int bufferSize);
  // The graphics object's window was just created inside the host's parent (the editor opens). Editor thread,
  // mutex held.
  virtual void onEditorOpened() {}
  // The graphics object's window and its children were just destroyed (the editor closed). Editor thread, mutex
  // held.
  virtual void onEditorClosed() {}
  // Follows every IGraphicsWin::resize, once the new size is set; nothing else calls it. Editor thread.
  virtual void onWindowResize() {}

  // --- Used by the plug-in format. ---

  // The host's product string (empty when it has none).
  virtual std::string hostProductString() = 0;
  void setSampleRate(double rate) { currentSampleRate = rate; }
  void setBlockSize(int size) { currentBlockSize = size; }
  // Makes slot `index` the current one; selecting a preset restores nothing. False outside the slots.
  bool selectPreset(int index);
  // Renames the current slot.
  void renameCurrentPreset(const std::string& name);
  // A graphics object was attached: the format tells its host that the plug-in has an editor.
  virtual void onGraphicsAttached() {}

private:
  friend class IGraphicsWin;  // calls onWindowResize

  void capture(IPreset& preset, const std::string& name);

  EffectConfig effectConfig;
  int inputChannels = 0;
  int outputChannels = 0;
  RecursiveMutex instanceMutex;
  std::vector<IParam> params;
  std::vector<IPreset> presets;
  int currentPreset = 0;
  Host classifiedHost = Host::unknown;
  bool hostIsClassified = false;
  std::atomic<double> currentSampleRate{44100.0};
  std::atomic<int> currentBlockSize{1024};
  // Last, so that a window still open goes before the rest of the framework (the plug-in itself is gone by then:
  // a plug-in whose objects handle that window's messages closes it in its own destructor).
  std::unique_ptr<IGraphicsWin> graphics;
};
