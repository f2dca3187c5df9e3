#pragma once

#include <string>

namespace tessaron {

// How the physical control behaves. Stored as its number in JSON, so the numbers must never change.
enum class SourceCharacter {
  KnobOrFader = 0,  // absolute values
  Switch = 1,       // on/off presses
  Encoder1 = 2,     // relative: 1..63 up, 127..64 down
  Encoder2 = 3,     // relative: 65..127 up, 63..0 down
  Encoder3 = 4,     // relative: 1..64 up, 65..127 down
};

// Whether the character sends relative increments instead of absolute values.
bool isEncoder(SourceCharacter character);

// The text the editor shows for the character ("Knob/Fader", "Switch", "Encoder (type 1)" ...).
std::string getSourceCharacterLabel(SourceCharacter character);

}  // namespace tessaron
