#pragma once

#include "tessaron/model/GlobalMidiSource.h"
#include "tessaron/model/MidiClockTransportMessageType.h"

namespace tessaron {

// One MIDI clock transport message (Start, Continue or Stop) of one input device; its control value is always 1.
class MidiClockTransportSource : public GlobalMidiSource {
 public:
  Property<MidiClockTransportMessageType> message;

  explicit MidiClockTransportSource(Owner& owner, boost::optional<kestrum::MidiInputDevice> inputDevice = boost::none,
                                    MidiClockTransportMessageType message = MidiClockTransportMessageType::Start);

  std::unique_ptr<Source> clone() const override;
  SourceType getType() const override { return SourceType::MidiClockTransport; }
  SourceCharacter getCharacter() const override { return SourceCharacter::Switch; }
  // Same device and the same message.
  bool equals(const Source& other) const override;
  bool matches(const SourceValue& value) const override;
  double toControlValue(const SourceValue&) const override { return 1.0; }
  // Adds "message" (0 Start, 1 Continue, 2 Stop).
  picojson::object toJson() const override;
  void updateFromJson(const picojson::object& json) override;
  std::string getLabel() const override;
  std::string formatValue(double) const override { return "1"; }
  int getValueCount() const override { return 1; }
};

}  // namespace tessaron
