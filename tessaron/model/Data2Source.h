#pragma once

#include "tessaron/model/MidiChannelSource.h"

namespace tessaron {

// A channel source that also selects data byte 1 (a controller or key number): -1 for any number.
class Data2Source : public MidiChannelSource {
 public:
  Property<int> number;

  // Same class, channel and number.
  bool equals(const Source& other) const override;
  picojson::object toJson() const override;
  void updateFromJson(const picojson::object& json) override;
  void learnFromMessage(const IMidiMsg& message) override;

 protected:
  Data2Source(Owner& owner, int channel = 0, int number = 0);

  // Whether data byte 1 passes the number rule: the source's number is -1 or equals it.
  bool matchesNumber(int dataByte1) const;
  // Channel and number both name one MIDI channel and one data byte, so feedback can be built.
  bool hasSendableChannelAndNumber() const;
  // Reads the required "number" (-1..127).
  void readNumberFromJson(const picojson::object& json);
  // "\n" + the text for any number, or "\n" + numberPrefix + the number.
  std::string getNumberLabel(const std::string& anyNumberText, const std::string& numberPrefix) const;
};

}  // namespace tessaron
