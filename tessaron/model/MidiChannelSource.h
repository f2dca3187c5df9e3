#pragma once

#include "platform/iplug/IMidiMsg.h"
#include "tessaron/model/Property.h"
#include "tessaron/model/ShortMessageKind.h"
#include "tessaron/model/Source.h"

namespace tessaron {

// A source bound to a MIDI channel: -1 for any channel, else 0..15 (MIDI channel 1..16).
class MidiChannelSource : public Source {
 public:
  Property<int> channel;

  // Same class and channel.
  bool equals(const Source& other) const override;
  picojson::object toJson() const override;
  void updateFromJson(const picojson::object& json) override;
  // The discrete value, in decimal.
  std::string formatValue(double normalizedValue) const override;
  int getValueCount() const override { return 128; }
  bool hasChannel() const override { return true; }

  // Takes the channel (and, for sources with a number, the number) of an incoming message.
  virtual void learnFromMessage(const IMidiMsg& message);

  // The discrete value of a normalised value, rounded to the nearest integer (halves away from zero) and clamped to
  // the source's discrete range, so that no value ever leaves the range of the source's data bytes. NaN gives the
  // minimum.
  int toDiscreteValue(double normalizedValue) const;

 protected:
  explicit MidiChannelSource(Owner& owner, int channel = 0);

  // Whether the message's channel passes the channel rule: the source's channel is -1 or equals it.
  bool matchesChannel(int messageChannel) const;
  // The channel as a MIDI message needs it; false when it is "any" (or not a MIDI channel), so nothing can be sent.
  bool hasSendableChannel() const;
  // Reads the required "channel" (-1..15).
  void readChannelFromJson(const picojson::object& json);
  // "\nAny channel" or "\nChannel n" (1-based).
  std::string getChannelLabel() const;
};

}  // namespace tessaron
