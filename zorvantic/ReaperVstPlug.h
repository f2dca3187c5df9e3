#pragma once

#include <string>

#include "platform/iplug/IPlugVST.h"
#include "platform/reaper/reaper.h"
#include "zorvantic/FxLocation.h"
#include "zorvantic/InstanceRegistry.h"
#include "zorvantic/StartupStatus.h"

namespace zorvantic {

// The maker-wide base of a VST 2 plug-in that runs in REAPER only. It configures the framework's effect, checks at
// start-up that it runs inside REAPER with REAPER's complete API (and, when REAPER runs plug-ins bridged, writes an
// exception for the plug-in into REAPER's bridge settings), gives the instance a process-wide ID shown in parameter
// 0 and answered to REAPER's named configuration parameter "<product>Instance", and finds the instance's own FX.
//
// The start-up status and the host callback are process-wide: every construction overwrites them, and every REAPER
// query of this class goes through the last host callback.
class ReaperVstPlug : public IPlugVST {
 public:
  // Configures the effect; the first instance of the process records its thread as REAPER's main thread. startUp
  // must follow once the derived class has built its members. The creating thread (inside the VST entry point's
  // mutex), which is REAPER's main thread.
  ReaperVstPlug(int parameterCount, int presetCount, audioMasterCallback hostCallback, InstanceRegistry& registry);
  // Leaves the registry.
  ~ReaperVstPlug() override;

  // The status of the most recent start-up in this process. Any thread.
  static StartupStatus startupStatus();
  // Whether that status is Ok: inside REAPER with all its functions. Any thread.
  static bool isRunningInReaper();

  // -1 unless the instance was registered (status Ok). Any thread.
  int instanceId() const { return instanceId_; }
  // REAPER's current project when the host check succeeded; null otherwise. Any thread.
  ReaProject* reaperProject() const { return reaperProject_; }

  // Where the instance's own FX sits now: the cached location when REAPER still has the same FX there, else the
  // result of a new search (only the cached track is searched again; a track-less cache starts from scratch). The
  // empty location for an instance that is not registered. REAPER's main thread only (checked in Debug builds, see
  // kestrum/MainThread.h): the cache is read and written there and nowhere else, so it needs no lock.
  FxLocation getFxLocation();

 protected:
  // Runs the host check, stores its status, and on Ok remembers REAPER's current project and registers the
  // instance; then shows the start-up message for the status. Never throws: every failure is a status.
  // Called once by the derived constructor, before the editor objects exist. The creating thread.
  void startUp(const std::string& minimumReaperVersion);

  // Any change of the instance ID parameter (host, automation, preset) snaps back to the ID and is reported to the
  // host. Any host thread; takes the framework mutex.
  void onParamChange(int index) override;
  // Answers "<product>Instance" with the instance ID as zero-terminated decimal text; false for other names and
  // when the buffer cannot hold the whole text. Inside the dispatcher (mutex held); takes no lock of its own.
  bool getNamedConfigParam(const char* name, void* buffer, int bufferSize) override;
  // Failures of host calls reach REAPER's console: described from the host's main and state threads, counted from
  // the audio thread. Outside REAPER they go to the standard error stream (the framework's default).
  void reportHostCallFailure(std::exception_ptr failure) noexcept override;
  void reportRealTimeFailure(RealTimeCall call) noexcept override;

 private:
  StartupStatus checkHost();
  bool isBridgeSettingOff(const std::string& key) const;
  bool ensureBridgeException(const std::string& iniPath) const;
  void registerInstance();
  void syncInstanceIdParameter(int id);
  void showStartupMessage(StartupStatus status, const std::string& minimumReaperVersion) const;

  FxLocation findFxLocation();
  void refreshFxLocation();
  void revalidateFxLocation();

  InstanceRegistry& registry_;
  int instanceId_ = -1;
  ReaProject* reaperProject_ = nullptr;
  // The cached location; REAPER's main thread.
  FxLocation fxLocation_;
};

// Asks the host, through the process-wide host callback, for REAPER's function of that name: its address, or null.
// The REAPER function-table loader calls it. The creating thread.
void* getReaperApiFunction(const char* name);

}  // namespace zorvantic
