/*
 * Declares a channel-only MIDI source whose overrides describe a bipolar control of 14-bit
 * resolution that can also send feedback.
 */
#pragma once

#include "tessaron/model/MidiChannelSource.h"

namespace tessaron {

// The 14-bit value of pitch bend messages, centred on 0 (discrete range -8192..8191).
class PitchWheelSource : public MidiChannelSource {
 public:
  explicit PitchWheelSource(Owner& owner, int channel = 0);

  std::unique_ptr<Source> clone() const override;
  SourceType getType() const override { return SourceType::PitchWheel; }
  SourceCharacter getCharacter() const override { return SourceCharacter::KnobOrFader; }
  SourceMatchKey matchKey() const override;
  bool matches(const SourceValue& value) const override;
  double toControlValue(const SourceValue& value) const override;
  std::string getLabel() const override;
  // Goes together with the centred discrete range: sendFeedback adds 8192 on the assumption that
  // discrete values run from -8192.
  bool isBipolar() const override { return true; }
  // Two data bytes of seven bits each: 128 x 128 values.
  int getValueCount() const override { return 16384; }
  void sendFeedback(double normalizedValue) const override;
};

}  // namespace tessaron
