// Control MIDI on its roads into an instance, without the instance: the instance's control input (ControlInput)
// over a mapping list of its own, with mappings whose sources and modes come from the input and whose fake targets
// record what they are set to. MIDI arrives as the host's MIDI call and REAPER's audio hook hand it over; main-loop
// ticks apply the queued values to the mappings.
//
// Input: a settings byte, a mapping count and that many mapping descriptions, then steps, each an opcode and its
// bytes: a short message of the FX input, one of a MIDI input device, a main-loop tick, a new source for one mapping,
// a mapping taken out of the list or put back (the control input republishes its routes on each edit).
//
// Checks: beside the control input, a routes snapshot built by the route cache on each edit must find, through its
// index, exactly the routes that a walk over every route in list order finds, for every message and every composite
// message the scanners assemble, and say a short message is consumed exactly when a walk says so; every absolute
// value a mode sets its target to lies between 0 and 1.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <boost/optional.hpp>
#include <picojson.h>

#include "fuzz/FuzzReaper.h"
#include "fuzz/FuzzTarget.h"
#include "kestrum/IncomingMidiEvent.h"
#include "kestrum/MidiInputDevice.h"
#include "tessaron/model/Mapping.h"
#include "tessaron/model/MappingList.h"
#include "tessaron/model/Midi14BitCcScanner.h"
#include "tessaron/model/MidiParameterNumberMessageScanner.h"
#include "tessaron/model/ModeFactories.h"
#include "tessaron/model/ShortMessageKind.h"
#include "tessaron/model/SourceFactories.h"
#include "tessaron/plugin/ControlInput.h"
#include "tessaron/plugin/ControlRouteCache.h"
#include "tests/support/model/FakeTarget.h"
#include "tests/support/model/RecordingOwner.h"

namespace tessaron::fuzz {

namespace {

using Mappings = std::vector<std::shared_ptr<Mapping>>;

constexpr std::size_t maxMappings = 16;

// The input, read from the front; past its end every byte is 0.
class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : data_(data), end_(data + size) {}
  bool empty() const { return data_ == end_; }
  std::uint8_t next() { return data_ == end_ ? 0 : *data_++; }
  double unit() { return next() / 255.0; }

 private:
  const std::uint8_t* data_;
  const std::uint8_t* end_;
};

picojson::value number(double value) { return picojson::value(value); }

// A source of any kind, settings as saved state holds them; null when the settings are out of range.
std::unique_ptr<Source> sourceOf(Bytes& bytes, Owner& owner) {
  const int type = bytes.next() % 10;
  picojson::object json;
  json["type"] = number(type);
  json["channel"] = number(bytes.next() % 17 - 1);
  const int high = bytes.next();
  const int low = bytes.next();
  json["number"] = number(type == 6 ? (high << 7 | (low & 0x7F)) % 16384 : high % 129 - 1);
  json["character"] = number(low % 5);
  json["message"] = number(low % 4);
  const std::uint8_t flags = bytes.next();
  json["is14Bit"] = picojson::value((flags & 1) != 0);
  json["isRegistered"] = picojson::value((flags & 2) != 0);
  json["inputDeviceId"] = picojson::value(std::to_string((flags >> 2) % 3));
  try {
    return sourceFromJson(json, owner);
  } catch (const std::exception&) {
    return nullptr;
  }
}

std::unique_ptr<Mode> modeOf(Bytes& bytes) {
  const std::uint8_t flags = bytes.next();
  picojson::object json;
  json["type"] = number(flags % 3);
  json["reverseIsEnabled"] = picojson::value((flags & 4) != 0);
  json["rotateIsEnabled"] = picojson::value((flags & 8) != 0);
  json["ignoreOutOfRangeSourceValuesIsEnabled"] = picojson::value((flags & 16) != 0);
  json["roundTargetValue"] = picojson::value((flags & 32) != 0);
  json["scaleModeEnabled"] = picojson::value((flags & 64) != 0);
  json["minTargetValue"] = number(bytes.unit());
  json["maxTargetValue"] = number(bytes.unit());
  json["minSourceValue"] = number(0);
  json["maxSourceValue"] = number(1);
  json["minStepSize"] = number(0.01);
  json["maxStepSize"] = number(0.05);
  return modeFromJson(json);
}

// What the control input needs of its instance: MIDI passed on is dropped, the sample rate is known, the own FX is
// enabled, and there is no REAPER audio hook to register with (device MIDI is handed over directly).
class RoadInstance : public ControlInput::Instance {
 public:
  void passOn(const IMidiMsg&) override {}
  double sampleRate() const override { return 48000; }
  bool ownFxIsEnabled() const override { return true; }
  kestrum::DeviceMidiReceivers* deviceMidiReceivers() override { return nullptr; }
};

// The owner of the mappings, which hooks them up to the control input and hands it their control-settings changes
// as the instance does (and records nothing, as inputs come by the million).
class RoadOwner : public RecordingOwner {
 public:
  void hookUpMapping(const std::shared_ptr<Mapping>& mapping) override { input->hookUpMapping(mapping); }
  void removeFromGlobalSourceMappings(const std::shared_ptr<Mapping>& mapping) override {
    input->removeFromGlobalSourceMappings(mapping);
  }
  void controlSettingsChanged(const Mapping& mapping, bool sourceWasReplaced) override {
    input->controlSettingsChanged(mapping, sourceWasReplaced);
  }
  void setProjectDirty() override {}

  ControlInput* input = nullptr;
};

// The control input with its list and settings, and the mappings with their fake targets, made once: making them
// costs more than most inputs cost to run (a control queue's first ring holds 8192 pairs, a mapping is some 200 heap
// blocks). Each input sets the settings, gives the mappings it uses new sources and modes, and starts with the
// targets at 0.5 with no calls recorded, the scanners reset and the queue empty.
struct Lanes {
  static Lanes& instance() {
    // Never destroyed, as the simulated REAPER.
    static Lanes* const lanes = new Lanes();
    return *lanes;
  }

  Lanes() {
    owner.project = FuzzReaper::instance().project();
    owner.input = &input;
    for (std::size_t i = 0; i < maxMappings; ++i) {
      auto target = std::make_unique<FakeTarget>();
      targets.push_back(target.get());
      mappings.push_back(Mapping::create(owner.createTargetContext(), owner, createDefaultSource(owner),
                                         createDefaultMode(), std::move(target), true, false,
                                         std::to_string(i + 1)));
    }
  }

  RoadOwner owner;
  Property<boost::optional<kestrum::MidiInputDevice>> controlDevice;
  Property<bool> letMatchedEventsThrough{false};
  Property<bool> letUnmatchedEventsThrough{true};
  MappingList list{owner};
  RoadInstance roadInstance;
  ControlInput input{roadInstance, list,
                     ControlInput::Settings{controlDevice, letMatchedEventsThrough, letUnmatchedEventsThrough}};
  Mappings mappings;
  std::vector<FakeTarget*> targets;
};

// One input's run through the control input, and what it checks.
class Road {
 public:
  explicit Road(Bytes& bytes) {
    input_.resetMidiScanners();
    const std::uint8_t settings = bytes.next();
    lanes_.letMatchedEventsThrough.set((settings & 1) != 0);
    lanes_.letUnmatchedEventsThrough.set((settings & 2) != 0);
    lanes_.controlDevice.set((settings & 4) != 0 ? boost::make_optional(kestrum::MidiInputDevice((settings >> 3) % 3))
                                                 : boost::none);
    const std::size_t count = 1 + bytes.next() % maxMappings;
    for (std::size_t i = 0; i < count; ++i) {
      useMapping(i, bytes);
    }
    lanes_.list.replaceMappings(used_);
    lanes_.list.notifyMappingsChanged();
    republish();
    input_.beginMidiCall((settings & 64) != 0);
  }

  ~Road() {
    while (input_.processControlQueue(ignore) > 0) {
    }
    lanes_.list.replaceMappings({});
    lanes_.list.notifyMappingsChanged();
  }

  void step(Bytes& bytes) {
    switch (bytes.next() % 8) {
      case 4:
        receiveFromDevice(bytes);
        break;
      case 5:
        tick();
        break;
      case 6:
        replaceSource(bytes);
        break;
      case 7:
        takeOutOrPutBack(bytes);
        break;
      default:
        receiveFromFxInput(bytes);
    }
  }

  void tick() {
    input_.processControlQueue(ignore);
    for (const std::shared_ptr<Mapping>& mapping : used_) {
      const FakeTarget& target = *lanes_.targets[indexOf(mapping)];
      for (const FakeTarget::SetValueCall& call : target.getSetValueCalls()) {
        check(std::isfinite(call.value), "a mode set its target to a value that is not finite");
        check(call.relative || (call.value >= 0 && call.value <= 1), "a mode set its target outside 0 to 1");
      }
      lanes_.targets[indexOf(mapping)]->clearSetValueCalls();
    }
  }

 private:
  static void ignore(const std::string&) {}

  std::size_t indexOf(const std::shared_ptr<Mapping>& mapping) const {
    return std::find(lanes_.mappings.begin(), lanes_.mappings.end(), mapping) - lanes_.mappings.begin();
  }

  void useMapping(std::size_t index, Bytes& bytes) {
    std::unique_ptr<Source> source = sourceOf(bytes, lanes_.owner);
    std::unique_ptr<Mode> mode = modeOf(bytes);
    if (!source) {
      return;
    }
    const std::shared_ptr<Mapping>& mapping = lanes_.mappings[index];
    FakeTarget& target = *lanes_.targets[index];
    target.currentValue = 0.5;
    target.clearSetValueCalls();
    mapping->source.set(std::move(source));
    mapping->mode.set(std::move(mode));
    used_.push_back(mapping);
  }

  static IMidiMsg messageOf(Bytes& bytes) {
    IMidiMsg message;
    message.status = bytes.next();
    message.data1 = bytes.next() & 0x7F;
    message.data2 = bytes.next() & 0x7F;
    return message;
  }

  void receiveFromFxInput(Bytes& bytes) {
    const IMidiMsg message = messageOf(bytes);
    checkLikeAWalk(message);
    input_.receiveFxInputMidi(message);
  }

  void receiveFromDevice(Bytes& bytes) {
    const int device = bytes.next() % 3;
    const IMidiMsg message = messageOf(bytes);
    checkLikeAWalk(message);
    input_.onIncomingMidiEvent(kestrum::IncomingMidiEvent(
        kestrum::MidiInputDevice(device), kestrum::MidiMessage(message.status, message.data1, message.data2, 0)));
  }

  // The checked snapshot, rebuilt as the control input rebuilds its own after an edit of the list.
  void republish() { routes_ = cache_.build(lanes_.list.getMappings(), {}); }

  void checkLikeAWalk(const IMidiMsg& message) {
    bool consumed = false;
    for (const std::shared_ptr<const ControlRoute>& route : routes_->listRoutes()) {
      consumed = consumed || route->source->consumes(message);
    }
    check(routes_->isConsumedByAnyMapping(message) == consumed,
          "the index says a message is consumed where a walk over every route does not, or the other way round");
    checkMatchesLikeAWalk(message);
    if (!isChannelMessage(message)) {
      return;
    }
    const MidiParameterNumberMessage parameterNumberMessage = parameterNumberScanner_.feed(message);
    if (!parameterNumberMessage.isEmpty()) {
      checkMatchesLikeAWalk(parameterNumberMessage);
    }
    const Midi14BitCcMessage fourteenBitCcMessage = fourteenBitCcScanner_.feed(message);
    if (!fourteenBitCcMessage.isEmpty()) {
      checkMatchesLikeAWalk(fourteenBitCcMessage);
    }
  }

  void checkMatchesLikeAWalk(const SourceValue& value) {
    std::vector<const Mapping*> walked;
    for (const std::shared_ptr<const ControlRoute>& route : routes_->listRoutes()) {
      if (route->source->matches(value)) {
        walked.push_back(route->mapping.lock().get());
      }
    }
    std::vector<const Mapping*> found;
    routes_->forEachMatchingMapping(value, [&found](const ControlRoute& route) {
      found.push_back(route.mapping.lock().get());
      return true;
    });
    check(found == walked, "the indexed match differs from a walk over every route");
  }

  void replaceSource(Bytes& bytes) {
    if (used_.empty()) {
      return;
    }
    Mapping& mapping = *used_[bytes.next() % used_.size()];
    if (std::unique_ptr<Source> source = sourceOf(bytes, lanes_.owner)) {
      mapping.source.set(std::move(source));
      cache_.forget(&mapping);
      republish();
    }
  }

  void takeOutOrPutBack(Bytes& bytes) {
    if (used_.empty()) {
      return;
    }
    const std::uint8_t choice = bytes.next();
    const std::shared_ptr<Mapping>& mapping = used_[choice % used_.size()];
    const Mappings listed = lanes_.list.getMappings();
    if (std::find(listed.begin(), listed.end(), mapping) != listed.end()) {
      lanes_.list.removeMapping(mapping);
    } else if (listed.empty()) {
      lanes_.list.appendMapping(mapping);
      lanes_.list.notifyMappingsChanged();
    } else {
      lanes_.list.insertMappingAfter(mapping, listed[(choice / used_.size()) % listed.size()]);
    }
    republish();
  }

  Lanes& lanes_ = Lanes::instance();
  ControlInput& input_ = lanes_.input;
  // The mappings this input uses, whether in the list or taken out.
  Mappings used_;
  ControlRouteCache cache_;
  std::shared_ptr<const ControlRoutes> routes_;
  MidiParameterNumberMessageScanner parameterNumberScanner_;
  Midi14BitCcScanner fourteenBitCcScanner_;
};

}  // namespace

}  // namespace tessaron::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > 64 * 1024) {
    return -1;
  }
  tessaron::fuzz::FuzzReaper::instance();
  tessaron::fuzz::Bytes bytes(data, size);
  tessaron::fuzz::Road road(bytes);
  while (!bytes.empty()) {
    road.step(bytes);
  }
  road.tick();
  return 0;
}
