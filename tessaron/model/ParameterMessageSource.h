#pragma once

#include "tessaron/model/MidiChannelSource.h"
#include "tessaron/model/With14BitSupport.h"

namespace tessaron {

// The value of one registered (RPN) or non-registered (NRPN) parameter, 7-bit or 14-bit, as assembled by the (N)RPN
// scanner. Sends no feedback.
class ParameterMessageSource : public MidiChannelSource, public With14BitSupport {
 public:
  // The parameter number (number MSB x 128 + number LSB); matched exactly.
  Property<int> number;
  // RPN when true, NRPN when false.
  Property<bool> isRegistered;

  explicit ParameterMessageSource(Owner& owner, int channel = 0, int number = 0, bool isRegistered = false,
                                  bool is14Bit = false);

  std::unique_ptr<Source> clone() const override;
  SourceType getType() const override { return SourceType::ParameterMessage; }
  SourceCharacter getCharacter() const override { return SourceCharacter::KnobOrFader; }
  rx::Observable<bool> changed() const override;
  bool equals(const Source& other) const override;
  SourceMatchKey matchKey() const override;
  std::vector<SourceMatchKey> consumedKeys() const override;
  bool matches(const SourceValue& value) const override;
  double toControlValue(const SourceValue& value) const override;
  picojson::object toJson() const override;
  void updateFromJson(const picojson::object& json) override;
  std::string getLabel() const override;
  int getValueCount() const override { return is14Bit.get() ? 16384 : 128; }
  bool supports14Bit() const override { return true; }
  // Every number and data-entry control change on the source's channel, whatever the source's number.
  bool consumes(const IMidiMsg& message) const override;
};

}  // namespace tessaron
