/*
 * Sorts the control characters into relative and absolute ones and gives each its display text, as
 * stateless lookups.
 */
#include "tessaron/model/SourceCharacter.h"

#include <stdexcept>

namespace tessaron {

bool isEncoder(SourceCharacter character) {
  return character == SourceCharacter::Encoder1 || character == SourceCharacter::Encoder2 ||
         character == SourceCharacter::Encoder3;
}

std::string getSourceCharacterLabel(SourceCharacter character) {
  switch (character) {
    case SourceCharacter::KnobOrFader:
      return "Knob/Fader";
    case SourceCharacter::Switch:
      return "Switch";
    case SourceCharacter::Encoder1:
      return "Encoder (type 1)";
    case SourceCharacter::Encoder2:
      return "Encoder (type 2)";
    case SourceCharacter::Encoder3:
      return "Encoder (type 3)";
  }
  // Only a number outside the enum, such as one cast from an integer, gets here, since each
  // enumerator returns above.
  throw std::logic_error("Unknown source character");
}

}  // namespace tessaron
