/*
 * Declares a MIDI source with the channel as its only selector; the program number is its value,
 * not a setting to match.
 */
#pragma once

#include "tessaron/model/MidiChannelSource.h"

namespace tessaron {

// The program number of program change messages.
class ProgramChangeSource : public MidiChannelSource {
 public:
  explicit ProgramChangeSource(Owner& owner, int channel = 0);

  std::unique_ptr<Source> clone() const override;
  SourceType getType() const override { return SourceType::ProgramChange; }
  SourceCharacter getCharacter() const override { return SourceCharacter::KnobOrFader; }
  SourceMatchKey matchKey() const override;
  bool matches(const SourceValue& value) const override;
  double toControlValue(const SourceValue& value) const override;
  std::string getLabel() const override;
  void sendFeedback(double normalizedValue) const override;
};

}  // namespace tessaron
