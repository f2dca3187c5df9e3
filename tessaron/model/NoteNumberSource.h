#pragma once

#include "tessaron/model/MidiChannelSource.h"

namespace tessaron {

// The key number of note-on messages (a note on with velocity 0 counts; note-off messages do not).
class NoteNumberSource : public MidiChannelSource {
 public:
  explicit NoteNumberSource(Owner& owner, int channel = 0);

  std::unique_ptr<Source> clone() const override;
  SourceType getType() const override { return SourceType::NoteNumber; }
  SourceCharacter getCharacter() const override { return SourceCharacter::KnobOrFader; }
  SourceMatchKey matchKey() const override;
  bool matches(const SourceValue& value) const override;
  double toControlValue(const SourceValue& value) const override;
  std::string getLabel() const override;
  void sendFeedback(double normalizedValue) const override;
};

}  // namespace tessaron
