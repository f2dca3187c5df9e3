#pragma once

#include "tessaron/model/Data2Source.h"
#include "tessaron/model/With14BitSupport.h"

namespace tessaron {

// A controller value: 7-bit (one control change, absolute or as an encoder's increments) or 14-bit (an MSB on
// controller `number` 0..31 and an LSB on `number` + 32, assembled by the 14-bit CC scanner).
class CCValueSource : public Data2Source, public With14BitSupport {
 public:
  // Only 7-bit sources use it: a 14-bit source is always a knob or fader.
  Property<SourceCharacter> character;

  explicit CCValueSource(Owner& owner, int channel = 0, int number = 0,
                         SourceCharacter character = SourceCharacter::KnobOrFader, bool is14Bit = false);

  std::unique_ptr<Source> clone() const override;
  SourceType getType() const override { return SourceType::CcValue; }
  SourceCharacter getCharacter() const override;
  rx::Observable<bool> changed() const override;
  // Channel, number and the 14-bit setting; the character does not count.
  bool equals(const Source& other) const override;
  SourceMatchKey matchKey() const override;
  std::vector<SourceMatchKey> consumedKeys() const override;
  bool matches(const SourceValue& value) const override;
  double toControlValue(const SourceValue& value) const override;
  bool emitsIncrements() const override;
  picojson::object toJson() const override;
  void updateFromJson(const picojson::object& json) override;
  std::string getLabel() const override;
  int getValueCount() const override;
  bool supports14Bit() const override { return true; }
  // A 14-bit source consumes its MSB and LSB control changes.
  bool consumes(const IMidiMsg& message) const override;
  void sendFeedback(double normalizedValue) const override;

 private:
  // A 14-bit source needs an MSB controller 0..31, so that its LSB controller (number + 32) is a controller too;
  // with any other number it reads, consumes and sends nothing.
  bool has14BitNumber() const;
  double toIncrementCount(int dataByte2) const;
};

}  // namespace tessaron
