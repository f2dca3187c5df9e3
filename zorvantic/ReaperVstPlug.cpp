#include "zorvantic/ReaperVstPlug.h"
#include "zorvantic/StartupMessage.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "kestrum/FailureReporting.h"
#include "kestrum/HostUtilities.h"
#include "kestrum/MainThread.h"
#include "platform/win32/win32.h"

namespace zorvantic {

namespace {

const char* const bridgeSection = "vst_dll_options";
const char* const bridgeException = "0 -1";

// Written by every construction (inside the entry point's mutex), read by REAPER queries on other threads.
std::atomic<audioMasterCallback> processHostCallback{nullptr};
std::atomic<StartupStatus> processStartupStatus{StartupStatus::NotReaper};

// REAPER's function table is filled once per process: REAPER's audio hook reads it on the audio thread as soon as
// the first complete instance registers the hook, so afterwards no instance may write it again (even the same
// values would be a data race). Until a load finds every function, each instance loads it anew; after that, later
// instances only check that REAPER still hands out every function. Inside the entry point's mutex.
int loadReaperFunctionsOnce(void* (*getFunction)(const char* name)) {
  static bool complete = false;
  if (!complete) {
    complete = loadReaperFunctions(getFunction) == 0;
    return complete ? 0 : 1;
  }
  int missing = 0;
  for (const char* name : reaperFunctionNames()) {
    if (getFunction(name) == nullptr) {
      ++missing;
    }
  }
  return missing;
}

EffectConfig configureEffect(int parameterCount, int presetCount, const InstanceRegistry& registry) {
  EffectConfig config;
  config.paramCount = parameterCount;
  config.presetCount = presetCount;
  config.channelIo = "0-0";
  config.effectName = registry.productName();
  config.productName = "";
  config.makerName = "Zorvantic";
  config.vendorVersion = 0x10701;
  config.uniqueId = charCode("zvts");
  config.makerCode = charCode("zv");
  config.latency = 0;
  config.receivesMidi = true;
  config.sendsMidi = true;
  config.statesAsChunks = true;
  config.isInstrument = true;
  config.sideChainChannels = 0;
  return config;
}

// The host's main window: the window that owns the active one (a floating FX window, say), or the active window
// itself; null when there is none. GetParent would stop at an owned window that is not a popup.
HWND hostMainWindow() {
  const HWND active = GetActiveWindow();
  return active ? GetAncestor(active, GA_ROOTOWNER) : nullptr;
}

}  // namespace

void* getReaperApiFunction(const char* name) {
  const audioMasterCallback callback = processHostCallback.load();
  if (!callback) {
    return nullptr;
  }
  return reinterpret_cast<void*>(
      callback(nullptr, kReaperHostOpcode, kReaperGetApiFunction, 0, const_cast<char*>(name), 0.0f));
}

ReaperVstPlug::ReaperVstPlug(int parameterCount, int presetCount, audioMasterCallback hostCallback,
                             InstanceRegistry& registry)
    : IPlugVST(configureEffect(parameterCount, presetCount, registry), hostCallback), registry_(registry) {
  kestrum::recordMainThread();
}

ReaperVstPlug::~ReaperVstPlug() {
  if (registry_.instanceIdParamIndex() != -1) {
    registry_.unregisterInstance(*this);
  }
}

StartupStatus ReaperVstPlug::startupStatus() { return processStartupStatus.load(); }

bool ReaperVstPlug::isRunningInReaper() { return startupStatus() == StartupStatus::Ok; }

// --- Start-up ---

void ReaperVstPlug::startUp(const std::string& minimumReaperVersion) {
  const StartupStatus status = checkHost();
  processStartupStatus.store(status);
  if (status == StartupStatus::Ok) {
    reaperProject_ = EnumProjects(-1, nullptr, 0);
    registerInstance();
  }
  showStartupMessage(status, minimumReaperVersion);
}

StartupStatus ReaperVstPlug::checkHost() {
  processHostCallback.store(hostCallback());
  if (host() != Host::reaper) {
    return StartupStatus::NotReaper;
  }
  if (loadReaperFunctionsOnce(&getReaperApiFunction) == 0) {
    return StartupStatus::Ok;
  }
  if (isBridgeSettingOff("vstbr32") && isBridgeSettingOff("vstbr64")) {
    return StartupStatus::ApiMissing;
  }
  // Both files, always: REAPER of either width may be the one that runs the plug-in next time.
  const bool presentIn64BitFile = ensureBridgeException(kestrum::vstBridge64IniPath());
  const bool presentIn32BitFile = ensureBridgeException(kestrum::vstBridge32IniPath());
  return presentIn64BitFile && presentIn32BitFile ? StartupStatus::BridgeExceptionPresent
                                                  : StartupStatus::BridgeExceptionAdded;
}

bool ReaperVstPlug::isBridgeSettingOff(const std::string& key) const {
  const std::filesystem::path reaperFolder = kestrum::reaperAppDataPath();
  if (reaperFolder.empty()) {
    return true;
  }
  const std::string value = kestrum::readIniValue((reaperFolder / "REAPER.ini").string(), "REAPER", key);
  return value.empty() || value.find('0') != std::string::npos || value.find('3') != std::string::npos;
}

bool ReaperVstPlug::ensureBridgeException(const std::string& iniPath) const {
  const std::string key = registry_.productName() + ".dll";
  if (kestrum::readIniValue(iniPath, bridgeSection, key) == bridgeException) {
    return true;
  }
  // A failed write shows itself next time: the exception is still missing.
  WritePrivateProfileStringA(bridgeSection, key.c_str(), bridgeException, iniPath.c_str());
  return false;
}

void ReaperVstPlug::registerInstance() {
  const int index = registry_.instanceIdParamIndex();
  if (index == -1) {
    return;
  }
  {
    std::lock_guard<RecursiveMutex> lock(mutex());
    if (IParam* param = getParam(index)) {
      param->initInt("Instance ID", 0, 0, 100000, "", "");
    }
  }
  instanceId_ = registry_.registerInstance(*this);
  syncInstanceIdParameter(instanceId_);
}

void ReaperVstPlug::syncInstanceIdParameter(int id) {
  const int index = registry_.instanceIdParamIndex();
  std::lock_guard<RecursiveMutex> lock(mutex());
  IParam* param = getParam(index);
  if (!param) {
    return;
  }
  param->set(id);
  informHostOfParamChange(index, param->normalized());
}

void ReaperVstPlug::showStartupMessage(StartupStatus status, const std::string& minimumReaperVersion) const {
  if (status == StartupStatus::Ok) {
    return;
  }
  const StartupMessage message = startupMessage(status, registry_.productName(), minimumReaperVersion);
#ifndef _WIN32
  // Hosts on Linux rarely show a plug-in's message box where anybody sees it: the text goes to the terminal too,
  // once per process.
  static std::atomic<bool> toldOnStandardError{false};
  if (status == StartupStatus::NotReaper && !toldOnStandardError.exchange(true)) {
    std::fprintf(stderr, "%s: %s\n", registry_.productName().c_str(), message.text.c_str());
  }
#endif
  MessageBoxA(hostMainWindow(), message.text.c_str(), message.caption.c_str(), MB_OK);
}

// --- Host calls ---

void ReaperVstPlug::onParamChange(int index) {
  if (!isRunningInReaper()) {
    return;
  }
  std::lock_guard<RecursiveMutex> lock(mutex());
  if (index == registry_.instanceIdParamIndex()) {
    syncInstanceIdParameter(instanceId_);
  }
}

bool ReaperVstPlug::getNamedConfigParam(const char* name, void* buffer, int bufferSize) {
  if (!name || std::strcmp(name, registry_.configParamName().c_str()) != 0) {
    return false;
  }
  // The whole ID or nothing: a cut text would make different IDs answer alike.
  const std::string text = std::to_string(instanceId_);
  if (!buffer || bufferSize < static_cast<int>(text.size()) + 1) {
    return false;
  }
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return true;
}

void ReaperVstPlug::reportHostCallFailure(std::exception_ptr failure) noexcept {
  if (!isRunningInReaper()) {
    IPlugVST::reportHostCallFailure(failure);
    return;
  }
  try {
    kestrum::reportFailure("Error in a call of the host", failure);
  } catch (...) {
    IPlugVST::reportHostCallFailure(failure);
  }
}

void ReaperVstPlug::reportRealTimeFailure(RealTimeCall call) noexcept {
  if (isRunningInReaper()) {
    kestrum::countRealTimeFailure(call == RealTimeCall::audioBlock ? "Error in the plug-in's audio block"
                                                                   : "Error in the plug-in's MIDI input");
  }
}

// --- Own FX ---

FxLocation ReaperVstPlug::getFxLocation() {
  kestrum::expectMainThread("ReaperVstPlug::getFxLocation");
  refreshFxLocation();
  return fxLocation_;
}

void ReaperVstPlug::refreshFxLocation() {
  if (!fxLocation_.track()) {
    fxLocation_ = findFxLocation();
  } else {
    revalidateFxLocation();
  }
}

void ReaperVstPlug::revalidateFxLocation() {
  const boost::optional<std::string> guid = FxLocation::currentGuid(fxLocation_.track(), fxLocation_.queryIndex());
  if (guid && *guid == fxLocation_.guid()) {
    return;
  }
  // Moved within its track (other slot or chain): found at once. Moved to another track: empty until the next
  // refresh searches from scratch.
  fxLocation_ = registry_.findFxOnTrack(fxLocation_.track(), instanceId_);
}

FxLocation ReaperVstPlug::findFxLocation() {
  // An unregistered instance has no ID to look for (and REAPER's functions may not be loaded).
  const audioMasterCallback callback = processHostCallback.load();
  if (instanceId_ < 0 || !callback) {
    return FxLocation();
  }
  auto* track = reinterpret_cast<MediaTrack*>(
      callback(&effect(), kReaperHostOpcode, kReaperGetFxContext, kReaperFxContextParentTrack, nullptr, 0.0f));
  if (callback(&effect(), kReaperHostOpcode, kReaperGetFxContext, kReaperFxContextParentTake, nullptr, 0.0f) != 0) {
    kestrum::showOnConsole("Currently " + registry_.productName() + " is not going to work properly as take FX.\n");
  }
  return registry_.findFxOnTrack(track, instanceId_);
}

}  // namespace zorvantic
