/*
 * Turns the averaged clock tempo of an input device into a normalised control value, and a
 * normalised value back into bpm text; both directions go through kestrum::Tempo, so they share
 * one scale.
 */
#include "tessaron/model/MidiClockTempoSource.h"

#include <cstdio>

#include "kestrum/Tempo.h"

namespace tessaron {

MidiClockTempoSource::MidiClockTempoSource(Owner& owner, boost::optional<kestrum::MidiInputDevice> inputDevice)
    : GlobalMidiSource(owner, inputDevice) {}

std::unique_ptr<Source> MidiClockTempoSource::clone() const {
  return std::make_unique<MidiClockTempoSource>(getOwner(), inputDevice.get());
}

bool MidiClockTempoSource::matches(const SourceValue& value) const {
  const auto* message = value.getIf<MidiClockTempoMessage>();
  return message != nullptr && matchesDevice(message->getInputDevice());
}

// Reads the value as a tempo message, the type that matches has tested for, so matches must have
// accepted it first.
double MidiClockTempoSource::toControlValue(const SourceValue& value) const {
  return kestrum::Tempo(value.get<MidiClockTempoMessage>().getBpm()).normalizedValue();
}

std::string MidiClockTempoSource::formatValue(double normalizedValue) const {
  // The tempo is clamped to 1..960, so "960.00" is the longest text.
  char text[8];
  std::snprintf(text, sizeof text, "%.2f", kestrum::Tempo::ofNormalizedValue(normalizedValue).bpm());
  return text;
}

}  // namespace tessaron
