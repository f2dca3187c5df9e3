#pragma once
// A control input and its mapping list without a plug-in instance: the simulated REAPER only provides the wrapper's
// singletons that the mappings observe. The fixture stands in for the instance: it records what the control input
// passes on to the plug-in's MIDI output and hooks the list's mappings up with the control input.

#include <gtest/gtest.h>

#include <boost/optional.hpp>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kestrum/MidiInputDevice.h"
#include "kestrum/Project.h"
#include "kestrum/Reaper.h"
#include "tessaron/model/CCValueSource.h"
#include "tessaron/model/MappingList.h"
#include "tessaron/model/Property.h"
#include "tessaron/plugin/ControlInput.h"
#include "tests/support/model/FakeTarget.h"
#include "tests/support/model/RecordingOwner.h"
#include "tests/support/reaper/SimulatedReaper.h"

namespace tessaron {

class ControlInputFixture : public SimulatedReaper {
 protected:
  using Bytes = std::vector<std::vector<unsigned char>>;

  // The instance as the control input sees it, outside REAPER's audio hook.
  struct RecordingInstance final : ControlInput::Instance {
    void passOn(const IMidiMsg& message) override { passedOn.push_back({message.status, message.data1, message.data2}); }
    double sampleRate() const override { return 48000; }
    bool ownFxIsEnabled() const override { return true; }
    kestrum::DeviceMidiReceivers* deviceMidiReceivers() override { return nullptr; }
    Bytes passedOn;
  };

  // The owner of the list, hooking its mappings up with the control input and handing it their control-settings
  // changes, as the instance does.
  struct HookingOwner final : RecordingOwner {
    void hookUpMapping(const std::shared_ptr<Mapping>& mapping) override {
      RecordingOwner::hookUpMapping(mapping);
      if (input != nullptr) input->hookUpMapping(mapping);
    }
    void removeFromGlobalSourceMappings(const std::shared_ptr<Mapping>& mapping) override {
      RecordingOwner::removeFromGlobalSourceMappings(mapping);
      if (input != nullptr) input->removeFromGlobalSourceMappings(mapping);
    }
    void controlSettingsChanged(const Mapping& mapping, bool sourceWasReplaced) override {
      RecordingOwner::controlSettingsChanged(mapping, sourceWasReplaced);
      if (input != nullptr) input->controlSettingsChanged(mapping, sourceWasReplaced);
    }
    ControlInput* input = nullptr;
  };

  void SetUp() override {
    SimulatedReaper::SetUp();
    if (HasFatalFailure()) return;
    kestrum::Reaper::destroyInstance();
    kestrum::Reaper::instance().activateHelperControlSurface();
    owner.project = kestrum::Project(reaper.currentProject());
    mappings = std::make_unique<MappingList>(owner);
    input = std::make_unique<ControlInput>(instance, *mappings,
                                           ControlInput::Settings{controlDevice, letMatchedEventsThrough,
                                                                  letUnmatchedEventsThrough});
    owner.input = input.get();
  }

  void TearDown() override {
    destroyInput();
    mappings.reset();
    kestrum::Reaper::destroyInstance();
    SimulatedReaper::TearDown();
  }

  void destroyInput() {
    owner.input = nullptr;
    input.reset();
  }

  // A new mapping of the list with the source and a fake target, whose calls the test reads.
  std::pair<std::shared_ptr<Mapping>, FakeTarget*> addMapping(std::unique_ptr<Source> source) {
    std::shared_ptr<Mapping> mapping = mappings->addMapping();
    mapping->source.set(std::move(source));
    auto target = std::make_unique<FakeTarget>();
    FakeTarget* fake = target.get();
    mapping->target.set(std::move(target));
    return {mapping, fake};
  }

  std::unique_ptr<Source> cc(int channel, int number, bool is14Bit = false) {
    return std::make_unique<CCValueSource>(owner, channel, number, SourceCharacter::KnobOrFader, is14Bit);
  }

  void send(unsigned char status, unsigned char data1, unsigned char data2) {
    IMidiMsg message;
    message.status = status;
    message.data1 = data1;
    message.data2 = data2;
    input->processMidiMessage(message);
  }

  // One main-loop tick of the control queue: the number of values applied.
  std::size_t tick() {
    return input->processControlQueue([](const std::string& text) { ADD_FAILURE() << text; });
  }

  Property<boost::optional<kestrum::MidiInputDevice>> controlDevice;
  Property<bool> letMatchedEventsThrough{false};
  Property<bool> letUnmatchedEventsThrough{true};
  RecordingInstance instance;
  HookingOwner owner;
  std::unique_ptr<MappingList> mappings;
  std::unique_ptr<ControlInput> input;
};

}  // namespace tessaron
