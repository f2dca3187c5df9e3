#pragma once

#include "tessaron/model/GlobalMidiSource.h"

namespace tessaron {

// The tempo of the MIDI clock of one input device, normalised like REAPER's tempo (1..960 bpm).
class MidiClockTempoSource : public GlobalMidiSource {
 public:
  explicit MidiClockTempoSource(Owner& owner, boost::optional<kestrum::MidiInputDevice> inputDevice = boost::none);

  std::unique_ptr<Source> clone() const override;
  SourceType getType() const override { return SourceType::MidiClockTempo; }
  SourceCharacter getCharacter() const override { return SourceCharacter::KnobOrFader; }
  bool matches(const SourceValue& value) const override;
  double toControlValue(const SourceValue& value) const override;
  std::string getLabel() const override { return "MIDI clock\nTempo"; }
  // The bpm with two decimals ("120.00").
  std::string formatValue(double normalizedValue) const override;
  int getValueCount() const override { return 960; }
  double getMinDiscreteValue() const override { return 1.0; }
  double getMaxDiscreteValue() const override { return 960.0; }
};

}  // namespace tessaron
