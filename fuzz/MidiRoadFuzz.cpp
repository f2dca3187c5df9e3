// Control MIDI on its road into an instance, without the instance: a few mappings (sources and modes from the input,
// fake targets that record what they are set to), their routes snapshot built by the route cache and published, and
// one road (MidiRoad: its scanners and its control-queue producer) fed as the instance feeds it; main-loop ticks
// apply the queued values to the mappings.
//
// Input: a mapping count and that many mapping descriptions, then steps, each an opcode and its bytes: a short MIDI
// message, a main-loop tick, a new source for one mapping, a mapping taken out or put back (each edit republishes the
// routes, amending the previous snapshot's index, as the instance does).
//
// Checks: the indexed match finds exactly the routes that a walk over every route in list order finds, for every
// message and every composite message the scanners assemble; what consumes a short message agrees likewise; every
// absolute value a mode sets its target to is a value between 0 and 1.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <picojson.h>

#include "fuzz/FuzzReaper.h"
#include "fuzz/FuzzTarget.h"
#include "tessaron/model/Mapping.h"
#include "tessaron/model/ModeFactories.h"
#include "tessaron/model/ShortMessageKind.h"
#include "tessaron/model/SourceFactories.h"
#include "tessaron/plugin/ControlQueue.h"
#include "tessaron/plugin/ControlRouteCache.h"
#include "tessaron/plugin/MidiRoad.h"
#include "tessaron/plugin/PublishedControlRoutes.h"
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

// A source of the short-message kinds (the clock sources read a device, never this road), settings as saved state
// holds them; null when the settings are out of range.
std::unique_ptr<Source> sourceOf(Bytes& bytes, Owner& owner) {
  const int type = bytes.next() % 8;
  picojson::object json;
  json["type"] = number(type);
  json["channel"] = number(bytes.next() % 17 - 1);
  const int high = bytes.next();
  const int low = bytes.next();
  json["number"] = number(type == 6 ? (high << 7 | (low & 0x7F)) % 16384 : high % 129 - 1);
  json["character"] = number(low % 5);
  const std::uint8_t flags = bytes.next();
  json["is14Bit"] = picojson::value((flags & 1) != 0);
  json["isRegistered"] = picojson::value((flags & 2) != 0);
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

// The queue, its one road, the published routes and the mappings with their fake targets, made once: making them
// costs more than most inputs cost to run (a queue's first ring holds 8192 pairs, a mapping is some 200 heap blocks).
// Each input gives the mappings it uses new sources and modes, and starts with the targets at 0.5 with no calls
// recorded, the scanners reset and the queue empty.
struct Lanes {
  static Lanes& instance() {
    // Never destroyed, as the simulated REAPER.
    static Lanes* const lanes = new Lanes();
    return *lanes;
  }

  Lanes() {
    owner.project = FuzzReaper::instance().project();
    for (std::size_t i = 0; i < maxMappings; ++i) {
      auto target = std::make_unique<FakeTarget>();
      targets.push_back(target.get());
      mappings.push_back(Mapping::create(owner.createTargetContext(), owner, createDefaultSource(owner),
                                         createDefaultMode(), std::move(target), true, false,
                                         std::to_string(i + 1)));
    }
  }

  RecordingOwner owner;
  ControlQueue queue;
  MidiRoad road{0, queue.addProducer()};
  PublishedControlRoutes routes;
  Mappings mappings;
  std::vector<FakeTarget*> targets;
};

// The mappings the road serves, and what it checks of them.
class Road {
 public:
  Road() { road_.requestReset(); }
  ~Road() {
    while (queue_.processControlQueue(ignore) > 0) {
    }
    routes_.publish(std::make_shared<ControlRoutes>());
    routes_.collect();
  }

  void addMapping(Bytes& bytes) {
    std::unique_ptr<Source> source = sourceOf(bytes, owner_);
    std::unique_ptr<Mode> mode = modeOf(bytes);
    if (!source) {
      return;
    }
    const std::size_t index = all_.size();
    FakeTarget& target = *Lanes::instance().targets[index];
    target.currentValue = 0.5;
    target.clearSetValueCalls();
    targets_.push_back(&target);
    all_.push_back(Lanes::instance().mappings[index]);
    all_.back()->source.set(std::move(source));
    all_.back()->mode.set(std::move(mode));
    listed_.push_back(all_.back());
  }

  void publish() { routes_.publish(cache_.build(listed_, {})); }

  void step(Bytes& bytes) {
    switch (bytes.next() % 8) {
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
        receive(bytes);
    }
  }

  void tick() {
    queue_.processControlQueue(ignore);
    routes_.collect();
    for (FakeTarget* target : targets_) {
      for (const FakeTarget::SetValueCall& call : target->getSetValueCalls()) {
        check(std::isfinite(call.value), "a mode set its target to a value that is not finite");
        check(call.relative || (call.value >= 0 && call.value <= 1), "a mode set its target outside 0 to 1");
      }
      target->clearSetValueCalls();
    }
  }

 private:
  static void ignore(const std::string&) {}

  // What the instance's road does with a message (without learning and passing on).
  void receive(Bytes& bytes) {
    IMidiMsg message;
    message.status = bytes.next();
    message.data1 = bytes.next() & 0x7F;
    message.data2 = bytes.next() & 0x7F;
    road_.applyRequestedReset();
    const PublishedControlRoutes::Reading routes(routes_, road_.routesReader);
    checkConsumedLikeAWalk(*routes, message);
    if (!routes->isConsumedByAnyMapping(message)) {
      enqueueMatching(*routes, message);
    }
    if (!isChannelMessage(message)) {
      return;
    }
    const MidiParameterNumberMessage parameterNumberMessage = road_.parameterNumberScanner.feed(message);
    if (!parameterNumberMessage.isEmpty()) {
      enqueueMatching(*routes, parameterNumberMessage);
    }
    const Midi14BitCcMessage fourteenBitCcMessage = road_.fourteenBitCcScanner.feed(message);
    if (!fourteenBitCcMessage.isEmpty()) {
      enqueueMatching(*routes, fourteenBitCcMessage);
    }
  }

  void enqueueMatching(const ControlRoutes& routes, const SourceValue& value) {
    std::vector<const Mapping*> walked;
    for (const std::shared_ptr<const ControlRoute>& route : routes.listRoutes()) {
      if (route->source->matches(value)) {
        walked.push_back(route->mapping.lock().get());
      }
    }
    std::vector<const Mapping*> found;
    routes.forEachMatchingMapping(value, [&](const std::weak_ptr<Mapping>& weak) {
      std::shared_ptr<Mapping> mapping = weak.lock();
      found.push_back(mapping.get());
      if (mapping && road_.producer.hasRoom()) {
        road_.producer.enqueue(mapping, value);
      }
      return mapping != nullptr;
    });
    check(found == walked, "the indexed match differs from a walk over every route");
  }

  void checkConsumedLikeAWalk(const ControlRoutes& routes, const IMidiMsg& message) {
    bool consumed = false;
    for (const std::shared_ptr<const ControlRoute>& route : routes.listRoutes()) {
      consumed = consumed || route->source->consumes(message);
    }
    check(routes.isConsumedByAnyMapping(message) == consumed,
          "the index says a message is consumed where a walk over every route does not, or the other way round");
  }

  void replaceSource(Bytes& bytes) {
    if (all_.empty()) {
      return;
    }
    Mapping& mapping = *all_[bytes.next() % all_.size()];
    if (std::unique_ptr<Source> source = sourceOf(bytes, owner_)) {
      mapping.source.set(std::move(source));
      cache_.forget(&mapping);
      publish();
    }
  }

  void takeOutOrPutBack(Bytes& bytes) {
    if (all_.empty()) {
      return;
    }
    const std::uint8_t choice = bytes.next();
    const std::shared_ptr<Mapping>& mapping = all_[choice % all_.size()];
    const auto listed = std::find(listed_.begin(), listed_.end(), mapping);
    if (listed != listed_.end()) {
      listed_.erase(listed);
    } else {
      listed_.insert(listed_.begin() + (choice / all_.size()) % (listed_.size() + 1), mapping);
    }
    publish();
  }

  RecordingOwner& owner_ = Lanes::instance().owner;
  ControlQueue& queue_ = Lanes::instance().queue;
  MidiRoad& road_ = Lanes::instance().road;
  PublishedControlRoutes& routes_ = Lanes::instance().routes;
  ControlRouteCache cache_;
  // Every mapping made, and those in the list (in list order).
  Mappings all_;
  Mappings listed_;
  std::vector<FakeTarget*> targets_;
};

}  // namespace

}  // namespace tessaron::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using tessaron::fuzz::Bytes;
  if (size == 0 || size > 64 * 1024) {
    return -1;
  }
  tessaron::fuzz::FuzzReaper::instance();
  Bytes bytes(data, size);
  tessaron::fuzz::Road road;
  const std::size_t count = 1 + bytes.next() % tessaron::fuzz::maxMappings;
  for (std::size_t i = 0; i < count; ++i) {
    road.addMapping(bytes);
  }
  road.publish();
  while (!bytes.empty()) {
    road.step(bytes);
  }
  road.tick();
  return 0;
}
