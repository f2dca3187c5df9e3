#pragma once

#include "tessaron/model/Data2Source.h"

namespace tessaron {

// The velocity of note-on and note-off messages of one key (or any key, number -1); a note off gives 0.
class NoteVelocitySource : public Data2Source {
 public:
  explicit NoteVelocitySource(Owner& owner, int channel = 0, int number = 0);

  std::unique_ptr<Source> clone() const override;
  SourceType getType() const override { return SourceType::NoteVelocity; }
  SourceCharacter getCharacter() const override { return SourceCharacter::Switch; }
  SourceMatchKey matchKey() const override;
  bool matches(const SourceValue& value) const override;
  double toControlValue(const SourceValue& value) const override;
  std::string getLabel() const override;
  void sendFeedback(double normalizedValue) const override;
};

}  // namespace tessaron
