// The routes snapshot's index must find exactly what a walk over every mapping finds, in list order, however the
// list was edited since the index was first built.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "kestrum/Reaper.h"
#include "tessaron/model/CCValueSource.h"
#include "tessaron/model/ChannelAfterTouchSource.h"
#include "tessaron/model/Mapping.h"
#include "tessaron/model/NoteNumberSource.h"
#include "tessaron/model/NoteVelocitySource.h"
#include "tessaron/model/ParameterMessageSource.h"
#include "tessaron/model/PitchWheelSource.h"
#include "tessaron/model/PolyphonicAfterTouchSource.h"
#include "tessaron/model/ProgramChangeSource.h"
#include "tessaron/plugin/ControlRouteCache.h"
#include "tessaron/plugin/ControlRoutes.h"
#include "tests/support/model/FakeSource.h"
#include "tests/support/model/RecordingOwner.h"
#include "tests/support/model/ShortMessage.h"
#include "tests/support/reaper/SimulatedReaper.h"

namespace tessaron::control_routes_test {

using Mappings = std::vector<std::shared_ptr<Mapping>>;

// A source that cannot be narrowed by key (as the device-reading ones): any short message with value 64.
class UnkeyedSource : public FakeSource {
 public:
  using FakeSource::FakeSource;
  std::unique_ptr<Source> clone() const override { return std::make_unique<UnkeyedSource>(getOwner()); }
  // Judges by the value byte alone, whatever the status, channel or number, so the index has to
  // offer it each short message. Other value types hold no IMidiMsg: getIf gives null and the
  // answer is no.
  bool matches(const SourceValue& value) const override {
    const auto* message = value.getIf<IMidiMsg>();
    return message != nullptr && message->data2 == 64;
  }
};

// Mappings made whole (their default target asks REAPER), without a hosted instance.
class ControlRoutesTest : public SimulatedReaper {
 protected:
  // The instance is dropped once the simulated REAPER stands, so that none left by an earlier test
  // is carried into this one.
  void SetUp() override {
    SimulatedReaper::SetUp();
    kestrum::Reaper::destroyInstance();
  }
  void TearDown() override {
    kestrum::Reaper::destroyInstance();
    SimulatedReaper::TearDown();
  }

  std::shared_ptr<Mapping> mappingWith(std::unique_ptr<Source> source) {
    std::shared_ptr<Mapping> mapping = Mapping::createDefault(owner.createTargetContext(), owner, "m");
    mapping->source.set(std::move(source));
    return mapping;
  }

  // Sources of every kind, with exact, "any channel" and "any number" settings, several on one key.
  Mappings variedMappings() {
    // Each of the three channel settings adds 17 mappings, nine in the inner loop and eight after
    // it, and the unkeyed one makes 52. The edits further down address this list by position, so a
    // new order here changes which mappings they hit.
    Mappings mappings;
    const auto add = [&](std::unique_ptr<Source> source) { mappings.push_back(mappingWith(std::move(source))); };
    for (int channel : {-1, 0, 5}) {
      for (int number : {-1, 7, 39}) {
        add(std::make_unique<CCValueSource>(owner, channel, number));
        add(std::make_unique<NoteVelocitySource>(owner, channel, number));
        add(std::make_unique<PolyphonicAfterTouchSource>(owner, channel, number));
      }
      add(std::make_unique<CCValueSource>(owner, channel, 7, SourceCharacter::KnobOrFader, true));
      add(std::make_unique<ParameterMessageSource>(owner, channel, 300, false, false));
      add(std::make_unique<ParameterMessageSource>(owner, channel, 300, true, true));
      add(std::make_unique<NoteNumberSource>(owner, channel));
      add(std::make_unique<PitchWheelSource>(owner, channel));
      add(std::make_unique<ProgramChangeSource>(owner, channel));
      add(std::make_unique<ChannelAfterTouchSource>(owner, channel));
      // A second source with the settings of one from the inner loop. A CC 7 on channel 0 also
      // concerns the sources set to any channel or any number, and all that match must come out in
      // list order although their keys differ.
      add(std::make_unique<CCValueSource>(owner, channel, 7));
    }
    add(std::make_unique<UnkeyedSource>(owner));
    // Position 4 is the note velocity source for any channel and number 7, as the inner loop's
    // second round fills positions 3 to 5. Switched off, it must be missing from the index's
    // answers too.
    mappings[4]->controlIsEnabled.set(false);
    return mappings;
  }

  // Every kind of value on a few channels and numbers.
  static std::vector<SourceValue> values() {
    std::vector<SourceValue> values;
    // The status byte is the kind plus the channel: 0xB0 + 5 is a control change on channel 5,
    // counted from 0. No source names channel 15, which leaves it to those set to any channel. In
    // MIDI, controllers 6, 38 and 98 belong to parameter number messages, and 39 is the low half
    // of 14-bit controller 7.
    for (int status = 0x80; status <= 0xE0; status += 0x10) {
      for (int channel : {0, 5, 15}) {
        for (int data1 : {0, 6, 7, 38, 39, 98, 127}) {
          values.emplace_back(shortMessage(status + channel, data1, 64));
          values.emplace_back(shortMessage(status + channel, data1, 1));
        }
      }
    }
    // A timing clock has no channel: the low four bits of its status belong to its kind and must
    // not be taken for channel 8.
    values.emplace_back(shortMessage(0xF8));
    for (int channel : {0, 5, 15}) {
      for (int number : {0, 7, 31}) values.emplace_back(Midi14BitCcMessage(channel, number, 1000));
      for (bool registered : {false, true}) {
        for (bool fourteenBit : {false, true}) {
          // Sources exist for parameter 300 with both flags off or both on, so mixed flags and
          // parameter 301 reveal an index that looks at too little of the key.
          values.emplace_back(MidiParameterNumberMessage(channel, 300, 5, registered, fourteenBit));
          values.emplace_back(MidiParameterNumberMessage(channel, 301, 5, registered, fourteenBit));
        }
      }
    }
    return values;
  }

  // Compares the snapshot's answers with a walk over every control-enabled mapping.
  static void expectSameAsFullWalk(const ControlRoutes& routes, const Mappings& mappings) {
    for (const SourceValue& value : values()) {
      // Both lists keep the order of finding, so comparing them also catches a wrong order or a
      // mapping found twice.
      std::vector<const Mapping*> walked;
      for (const auto& mapping : mappings) {
        if (mapping->controlIsEnabled.get() && mapping->source.get()->matches(value)) walked.push_back(mapping.get());
      }
      std::vector<const Mapping*> found;
      routes.forEachMatchingMapping(value, [&](const tessaron::ControlRoute& route) {
        // A route holds its mapping weakly. The caller's list keeps the mappings alive; an expired
        // one would show up as null and fail the comparison.
        found.push_back(route.mapping.lock().get());
        return true;
      });
      EXPECT_EQ(found, walked) << "value type " << value.getType();
      if (const auto* message = value.getIf<IMidiMsg>()) {
        const bool consumed = std::any_of(mappings.begin(), mappings.end(), [&](const auto& mapping) {
          return mapping->controlIsEnabled.get() && mapping->source.get()->consumes(*message);
        });
        EXPECT_EQ(routes.isConsumedByAnyMapping(*message), consumed)
            << std::hex << int{message->status} << " " << int{message->data1};
      }
    }
  }

  RecordingOwner owner;
};

TEST_F(ControlRoutesTest, IndexFindsWhatAWalkOverEveryMappingFindsInListOrder) {
  const Mappings mappings = variedMappings();
  expectSameAsFullWalk(ControlRoutes(mappings, {}), mappings);
}

TEST_F(ControlRoutesTest, EditedListsAreIndexedAsIfBuiltAfresh) {
  Mappings mappings = variedMappings();
  ControlRouteCache cache;
  expectSameAsFullWalk(*cache.build(mappings, {}), mappings);

  // The edits run in this order on one list and one cache, so the positions in later edits count
  // on the earlier ones.
  const std::vector<std::pair<const char*, std::function<void()>>> edits = {
      {"append", [&] { mappings.push_back(mappingWith(std::make_unique<CCValueSource>(owner, 0, 7))); }},
      {"insert first", [&] { mappings.insert(mappings.begin(), mappingWith(std::make_unique<CCValueSource>(owner, -1, 7))); }},
      {"insert inside", [&] { mappings.insert(mappings.begin() + 9, mappingWith(std::make_unique<PitchWheelSource>(owner, 5))); }},
      {"remove inside", [&] { mappings.erase(mappings.begin() + 3, mappings.begin() + 6); }},
      {"move", [&] { std::rotate(mappings.begin() + 1, mappings.begin() + 2, mappings.begin() + 20); }},
      {"change a source", [&] {
         const auto changed = std::find_if(mappings.begin(), mappings.end(), [](const auto& mapping) {
           return dynamic_cast<CCValueSource*>(mapping->source.get().get()) != nullptr;
         });
         // This is the mapping put first by an earlier edit. Its number goes from 7 to 98, which
         // values() also sends, so a stale index would find it wrongly at 7 and miss it at 98. The
         // list still holds the same pointers, hence the call to forget.
         static_cast<CCValueSource&>(*(*changed)->source.get()).number.set(98);
         cache.forget(changed->get());
       }},
      {"replace a source", [&] {
         mappings[2]->source.set(std::make_unique<NoteVelocitySource>(owner, 0, 7));
         cache.forget(mappings[2].get());
       }},
      {"disable", [&] { mappings[7]->controlIsEnabled.set(false); }},
      {"enable", [&] { mappings[4]->controlIsEnabled.set(true); }},
      {"remove last", [&] { mappings.pop_back(); }},
      {"clear", [&] { mappings.clear(); }},
  };
  for (const auto& edit : edits) {
    SCOPED_TRACE(edit.first);
    edit.second();
    const std::shared_ptr<const ControlRoutes> routes = cache.build(mappings, {});
    expectSameAsFullWalk(*routes, mappings);
    // Comparing shared pointers asks for the same object, not an equal one. After the last edit
    // this covers the empty list too.
    EXPECT_EQ(cache.build(mappings, {}), routes) << "an unchanged list keeps its snapshot";
  }
}

}  // namespace tessaron::control_routes_test
