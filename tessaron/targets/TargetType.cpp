#include "tessaron/targets/TargetType.h"

#include <array>

namespace tessaron {

std::string getTargetTypeLabel(TargetType type) {
  // Indexed by the type's number; the notes in brackets warn where REAPER reports no change for feedback.
  static const std::array<const char*, targetTypeCount> labels = {
      "Action (limited feedback)",
      "Track FX parameter",
      "Track volume",
      "Track send volume",
      "Track pan",
      "Track arm",
      "Track selection",
      "Track mute (no feedback from automation)",
      "Track solo",
      "Track send pan",
      "Master tempo",
      "Master playrate",
      "Track FX enable (no feedback from automation)",
      "Track FX preset (no feedback)",
  };
  return labels.at(static_cast<std::size_t>(type));
}

}  // namespace tessaron
