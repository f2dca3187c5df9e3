#pragma once

#include "tessaron/model/Data2Source.h"

namespace tessaron {

// The pressure of polyphonic key pressure messages of one key (or all keys, number -1).
class PolyphonicAfterTouchSource : public Data2Source {
 public:
  explicit PolyphonicAfterTouchSource(Owner& owner, int channel = 0, int number = 0);

  std::unique_ptr<Source> clone() const override;
  SourceType getType() const override { return SourceType::PolyphonicAfterTouch; }
  SourceCharacter getCharacter() const override { return SourceCharacter::KnobOrFader; }
  SourceMatchKey matchKey() const override;
  bool matches(const SourceValue& value) const override;
  double toControlValue(const SourceValue& value) const override;
  std::string getLabel() const override;
  void sendFeedback(double normalizedValue) const override;
};

}  // namespace tessaron
