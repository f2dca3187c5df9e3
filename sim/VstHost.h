#pragma once
// REAPER's VST 2 host: it creates instances of plug-in modules through their entry points (the module given at
// construction, and any module on disk added by path) and keeps each one as an FX of a track's normal or input
// chain (or of a take), answers the instances' host-callback questions as REAPER does (product string, REAPER's
// functions by name, the FX's parent track and take, time and transport, automation, MIDI sent at the plug-in's
// output), routes REAPER's named configuration queries, parameter changes and parameter texts to them, passes MIDI
// events to them before each audio block, runs their blocks, and saves and loads their state: the chunk of a
// plug-in that keeps its state in one, else its parameter values.
//
// An instance lives as REAPER keeps one: created, told the sample rate, the block size and the precision of its
// block call, and resumed before its first block; suspended before it is closed. Its blocks get buffers of their own
// (VstAudioBuffers), in 64-bit when the plug-in offers double replacing. Each module has one plug-in model, made from
// its first instance.
//
// An instance's FX in a chain is an ordinary FX of the simulated REAPER (a SimFx whose plug-in is its module's
// model), tied to the instance by its GUID: REAPER's FX functions, moves and undo treat it like any other FX. One
// host at a time is the current one, whose instances REAPER's functions reach. Main thread unless said otherwise.

#include "platform/reaper/reaper.h"
#include "platform/vst/vst.h"
#include "sim/HostTime.h"
#include "sim/PluginModel.h"
#include "sim/SimFx.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace sim {

class VstHost {
 public:
  // `fileName` is the module's file name as REAPER's FX chunk and bridge settings name it.
  explicit VstHost(VstPluginMainProc entry, std::string fileName = "Tessaron.dll");
  // Closes every instance still open.
  ~VstHost();
  VstHost(const VstHost&) = delete;
  VstHost& operator=(const VstHost&) = delete;

  // The host whose instances REAPER's functions reach now, or null.
  static VstHost* current();

  // Block size told to new instances (REAPER's audio device buffer); a longer block later re-sizes an instance.
  static constexpr int defaultBlockSize = 512;

  // Creates an instance and appends it to the track's chain, as the user's "Add FX" does; gives REAPER's FX number
  // (index, plus 0x1000000 in the input chain), or -1 when the plug-in gave no effect.
  int addInstance(MediaTrack* track, bool inputChain = false);
  // The same with the module at `modulePath` (loaded now if needed, kept until the process ends). Throws
  // std::runtime_error when the file is no loadable VST 2 module.
  int addInstance(MediaTrack* track, const std::string& modulePath, bool inputChain = false);
  // The two halves of addInstance: REAPER creates the instance (null when the plug-in gave no effect) and prepares
  // it for its first block, then puts it into a chain, where it gets its FX GUID.
  AEffect* createInstance();
  int insertInstance(AEffect* effect, MediaTrack* track, bool inputChain = false);
  // Creates an instance in the chain of a take on the track: in no track chain, REAPER names the take as its parent.
  AEffect* addTakeInstance(MediaTrack* track);
  // The instance behind REAPER's FX number, or null.
  AEffect* instanceAt(MediaTrack* track, int fx);
  // Every open instance of the module given at construction, in creation order.
  std::vector<AEffect*> instances() const;
  // How often REAPER answered the instance's question for its parent track with a track. Any thread.
  int parentTrackAnswers(AEffect* effect) const;
  // Where an instance's FX is now; false when it is in no track chain (a take FX, or removed meanwhile).
  bool locate(AEffect* effect, MediaTrack*& track, int& fx);
  // Removes the FX from its chain, as the user does, then closes the instance.
  void removeInstance(MediaTrack* track, int fx);
  // Suspends and closes the instance (effMainsChanged 0, effClose) and forgets it; its FX, if any, stays in its
  // chain until removed.
  void closeInstance(AEffect* effect);
  // What REAPER does inside the call that removed FX (a track deleted, an FX deleted, a project tab closed or
  // replaced, undo or redo): closes, one by one, every instance that was put into a track chain and whose FX no open
  // project holds any more. An instance's close may run code that removes more; those go too.
  void closeInstancesWithoutFx();
  void closeAll();

  // REAPER's query of a named configuration parameter: the FX's instance answers through its vendor-specific call
  // (index 23, name in the value argument, the caller's buffer and its size). False for FX that are no instance of
  // this host.
  bool namedConfigParm(MediaTrack* track, int fx, const char* name, char* buffer, int size);

  // A short MIDI message for the instance's next block. Any thread.
  void sendMidi(AEffect* effect, const std::vector<unsigned char>& bytes, int frameOffset = 0);
  // One audio block on the calling thread: the pending MIDI events go to each instance (effProcessEvents), then
  // REAPER's audio hooks run, then each instance's block. An instance whose sample rate or block size no longer
  // fits is suspended, told the new ones and resumed first.
  void runAudioBlock(int length = 512);
  // The largest absolute sample the instance wrote to its outputs in its last block.
  double outputPeak(AEffect* effect) const;
  // Whether the instance's blocks run through processDoubleReplacing.
  bool usesDoublePrecision(AEffect* effect) const;
  // Everything the instance sent at its MIDI output, in order. Any thread.
  std::vector<std::vector<unsigned char>> midiOutput(AEffect* effect);
  // The parameter values the instance reported to REAPER (audioMasterAutomate), in order, from its creation on.
  // Any thread.
  std::vector<std::pair<int, float>> automations(AEffect* effect) const;
  // The transport that time queries report (stopped, not recording, no loop, 4/4 at first).
  void setTransportPlaying(bool playing);
  void setTransport(const Transport& transport);

  // The plug-in's editor, shown in a floating window as REAPER shows it: asks the editor's size, gives the window's
  // client area that size and opens the editor inside (effEditGetRect, effEditOpen); while it is open, the plug-in's
  // size requests (audioMasterSizeWindow) resize the window. False when the effect is no instance of this host, has
  // no editor, has one open already or refuses to open it.
  bool openEditor(AEffect* effect, HWND window);
  // Closes the editor shown in `window` (effEditClose), if one is; the window stays.
  void closeEditorIn(HWND window);
  // The window the instance's editor is open in, or null.
  HWND editorWindow(AEffect* effect) const;

  // What REAPER does with FX that a track chunk brought in (a project load): every FX of the track whose tag line
  // names a module of this host, or a module file on disk by its path, becomes a live instance with the GUID, the
  // enabled state and the state (the lines) of its block. A module that cannot be loaded leaves its FX as REAPER
  // leaves a missing plug-in: kept, offline. Gives the number of instances made.
  int instantiateChunkFx(MediaTrack* track);
  // The track's chunk as REAPER saves it: each instance's block holds its state chunk (base64), or its parameter
  // values when the plug-in keeps no chunk.
  std::string trackChunk(MediaTrack* track);

  // The instance's state chunk (effGetChunk), as REAPER saves it with the project; empty when it gives none.
  std::vector<unsigned char> saveState(AEffect* effect);
  // Hands a saved chunk back to the instance (effSetChunk), as REAPER does when it loads the project.
  void loadState(AEffect* effect, const std::vector<unsigned char>& chunk);

  // The plug-in of the module given at construction as REAPER's FX functions see it; known once its first instance
  // exists, null before.
  const PluginModel* pluginModel() const;
  // The plug-in of the instance's module; null for an unknown instance.
  const PluginModel* pluginModel(AEffect* effect) const;

  // REAPER's parameter functions on an FX of the current host's instances: a change reaches the instance
  // (setParameter); the text is the plug-in's own (its display, then its label). False for an FX that is no
  // instance of the current host.
  static bool setParameter(const SimFx& fx, int index, float value);
  static bool formatParameter(const SimFx& fx, int index, std::string& text);

  // The callback every instance gets. Any thread.
  static std::intptr_t hostCallback(AEffect* effect, std::int32_t opcode, std::int32_t index, std::intptr_t value,
                                    void* ptr, float opt);

 private:
  struct Module;
  struct Instance;

  Module& moduleAt(const std::string& modulePath);
  AEffect* createInstance(Module& module);
  void prepare(Instance& instance, int blockSize);
  static std::unique_ptr<PluginModel> describePlugin(AEffect& effect, const std::string& fileName);
  Instance* instanceOf(AEffect* effect) const;
  Instance* instanceOf(const SimFx& fx) const;
  SimFx* fxOf(const Instance& instance, MediaTrack** track = nullptr, int* fxNumber = nullptr);
  std::intptr_t parentTrack(Instance& instance);
  void automate(AEffect* effect, int index, float value);
  void deliverMidi(Instance& instance);
  void closeEditor(Instance& instance);
  Module* moduleNamedBy(const std::string& tagLine);
  void restoreState(Instance& instance, const std::vector<std::string>& stateLines);
  std::vector<std::string> stateLines(Instance& instance);

  std::vector<std::unique_ptr<Module>> modules_;  // the first is the one given at construction
  std::vector<std::unique_ptr<Instance>> instances_;
  mutable std::mutex automationMutex_;
  std::vector<std::pair<AEffect*, std::pair<int, float>>> automations_;  // by effect, also before it is known
  std::mutex timeMutex_;
  double samplePos_ = 0.0;  // the position of the next block
  Transport transport_;
};

}  // namespace sim
