#pragma once

// A tiny plug-in on the framework and a host that records what the plug-in tells it, so that suites can drive the
// plug-in through its effect record exactly as a host does.

#include "platform/iplug/IPlugVST.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// The host side: answers product string and time, records automation and the plug-in's MIDI output. One at a time.
class FakeHost {
public:
  FakeHost() { current = this; }
  ~FakeHost() { current = nullptr; }

  static std::intptr_t callback(AEffect*, std::int32_t opcode, std::int32_t index, std::intptr_t value, void* ptr,
                                float opt) {
    return current ? current->answer(opcode, index, value, ptr, opt) : 0;
  }

  std::string productString = "REAPER";
  bool answersTime = false;
  VstTimeInfo timeInfo{};
  int productQueries = 0;
  std::vector<std::pair<int, float>> automations;
  std::vector<std::vector<IMidiMsg>> midiOutput;  // one entry per audioMasterProcessEvents call
  std::vector<std::pair<int, int>> editorSizes;   // one entry per audioMasterSizeWindow call

private:
  std::intptr_t answer(std::int32_t opcode, std::int32_t index, std::intptr_t value, void* ptr, float opt) {
    switch (opcode) {
      case audioMasterAutomate:
        automations.emplace_back(index, opt);
        return 0;
      case audioMasterGetProductString:
        ++productQueries;
        std::strcpy(static_cast<char*>(ptr), productString.c_str());
        return 1;
      case audioMasterGetTime:
        return answersTime ? reinterpret_cast<std::intptr_t>(&timeInfo) : 0;
      case audioMasterProcessEvents:
        midiOutput.push_back(readEvents(*static_cast<const VstEvents*>(ptr)));
        return 1;
      case audioMasterSizeWindow:
        editorSizes.emplace_back(index, static_cast<int>(value));
        return 1;
      default:
        return 0;
    }
  }

  static std::vector<IMidiMsg> readEvents(const VstEvents& list) {
    std::vector<IMidiMsg> messages;
    for (int i = 0; i < list.numEvents; ++i) {
      const auto& event = *reinterpret_cast<const VstMidiEvent*>(vstEventAt(list, i));
      messages.push_back(IMidiMsg{event.deltaFrames, static_cast<std::uint8_t>(event.midiData[0]),
                                  static_cast<std::uint8_t>(event.midiData[1]),
                                  static_cast<std::uint8_t>(event.midiData[2])});
    }
    return messages;
  }

  static inline FakeHost* current = nullptr;
};

inline EffectConfig testConfig() {
  EffectConfig config;
  config.paramCount = 1;
  config.presetCount = 1;
  config.channelIo = "0-0";
  config.effectName = "Tester";
  config.productName = "";
  config.makerName = "Test Maker";
  config.vendorVersion = 0x10701;
  config.uniqueId = charCode("zvts");
  config.makerCode = charCode("zv");
  config.receivesMidi = true;
  config.sendsMidi = true;
  config.statesAsChunks = true;
  config.isInstrument = true;
  return config;
}

// Parameter 0 holds an instance ID that the plug-in snaps back to whenever the host changes it; its state is one
// text; MIDI it receives goes back out when `echoesMidi`. Every override notes whether it ran under the mutex.
class TestPlug : public IPlugVST {
public:
  static constexpr int id = 300;

  explicit TestPlug(audioMasterCallback callback, const EffectConfig& config = testConfig())
      : IPlugVST(config, callback) {
    ++alive;
    if (IParam* param = getParam(0)) {
      param->initInt("Instance ID", 0, 0, 100000);
      param->set(id);
    }
  }
  ~TestPlug() override { --alive; }

  static inline int alive = 0;

  std::string state = "initial";
  bool refusesToSave = false;
  bool echoesMidi = false;

  int resets = 0;
  std::vector<int> paramChanges;
  std::vector<IMidiMsg> midiIn;
  std::vector<int> loadPositions;
  int blocks = 0;
  // The editor overrides as they ran: "opened", "closed", "resized <width>x<height>" (the graphics object's size).
  std::vector<std::string> editorEvents;
  bool failsToOpenEditor = false;
  // What the audio block writes to every output; failures it and the MIDI input throw, and the failures as the
  // framework reported them.
  double outputLevel = 0.0;
  bool failsInBlock = false;
  bool failsInMidi = false;
  std::vector<RealTimeCall> realTimeFailures;
  std::vector<std::string> hostCallFailures;
  bool mutexAlwaysHeld = true;   // in every override the dispatcher (or setParameter) reaches
  bool mutexHeldInBlock = false; // must stay false: the audio block runs without it
  bool mutexHeldInMidiCall = false; // must stay false too: so does the host's MIDI call

  void attachEditor(int width, int height, int fps = 50) {
    attachGraphics(std::make_unique<IGraphicsWin>(*this, width, height, fps));
  }

protected:
  void onEditorOpened() override {
    noteMutex();
    editorEvents.push_back("opened");
    if (failsToOpenEditor) {
      throw std::runtime_error("no editor today");
    }
  }
  void onEditorClosed() override {
    noteMutex();
    editorEvents.push_back("closed");
  }
  void onWindowResize() override {
    editorEvents.push_back("resized " + std::to_string(getGraphics()->width()) + "x" +
                           std::to_string(getGraphics()->height()));
  }

  void reset() override {
    noteMutex();
    ++resets;
  }

  void onParamChange(int index) override {
    noteMutex();
    paramChanges.push_back(index);
    getParam(0)->set(id);
    informHostOfParamChange(0, getParam(0)->normalized());
  }

  void processMidiMsg(const IMidiMsg& message) override {
    mutexHeldInMidiCall = mutexHeldInMidiCall || mutex().isHeldByCurrentThread();
    if (failsInMidi) {
      throw std::runtime_error("no MIDI today");
    }
    midiIn.push_back(message);
    if (echoesMidi) {
      sendMidiMsg(message);
    }
  }

  void processDoubleReplacing(double**, double** outputs, int frameCount) override {
    if (failsInBlock) {
      throw std::runtime_error("no audio today");
    }
    for (int channel = 0; channel < outputChannelCount(); ++channel) {
      std::fill(outputs[channel], outputs[channel] + frameCount, outputLevel);
    }
    ++blocks;
    mutexHeldInBlock = mutexHeldInBlock || mutex().isHeldByCurrentThread();
  }

  bool serializeState(ByteChunk& chunk) override {
    noteMutex();
    if (refusesToSave) {
      return false;
    }
    chunk.putInt32(static_cast<std::int32_t>(state.size()));
    chunk.putBytes(state.data(), static_cast<int>(state.size()));
    return true;
  }

  int unserializeState(const ByteChunk& chunk, int startPos) override {
    noteMutex();
    loadPositions.push_back(startPos);
    std::int32_t length = 0;
    const int textPos = chunk.getInt32(length, startPos);
    std::string text(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
    if (textPos >= 0 && chunk.getBytes(&text[0], length, textPos) >= 0) {
      state = text;
    }
    return startPos;
  }

  bool getNamedConfigParam(const char* name, void* buffer, int size) override {
    noteMutex();
    const std::string answer = std::to_string(id);
    if (std::strcmp(name, "TestInstance") != 0 || size < static_cast<int>(answer.size()) + 1) {
      return false;
    }
    std::memcpy(buffer, answer.c_str(), answer.size() + 1);
    return true;
  }

  void reportHostCallFailure(std::exception_ptr failure) noexcept override {
    try {
      std::rethrow_exception(failure);
    } catch (const std::exception& e) {
      hostCallFailures.push_back(e.what());
    }
  }
  void reportRealTimeFailure(RealTimeCall call) noexcept override { realTimeFailures.push_back(call); }

private:
  void noteMutex() { mutexAlwaysHeld = mutexAlwaysHeld && mutex().isHeldByCurrentThread(); }
};

// Calls the dispatcher as a host does.
inline std::intptr_t dispatch(AEffect& effect, std::int32_t opcode, std::int32_t index = 0, std::intptr_t value = 0,
                              void* ptr = nullptr, float opt = 0.0f) {
  return effect.dispatcher(&effect, opcode, index, value, ptr, opt);
}

// A host with one plug-in created as the entry point creates it and destroyed as a host destroys it (effClose).
struct HostedPlug {
  FakeHost host;
  TestPlug* plug = new TestPlug(FakeHost::callback);
  AEffect& effect = plug->effect();

  HostedPlug() = default;
  explicit HostedPlug(const EffectConfig& config) : plug(new TestPlug(FakeHost::callback, config)) {}
  ~HostedPlug() { dispatch(effect, effClose); }
  HostedPlug(const HostedPlug&) = delete;
  HostedPlug& operator=(const HostedPlug&) = delete;
};
