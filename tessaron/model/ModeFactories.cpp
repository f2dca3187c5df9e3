/*
 * Creates modes by type, as the default or from saved JSON; all three ways end in the switch of
 * createMode.
 */
#include "tessaron/model/ModeFactories.h"

#include <stdexcept>

#include "tessaron/model/AbsoluteMode.h"
#include "tessaron/model/JsonAccessors.h"
#include "tessaron/model/RelativeMode.h"
#include "tessaron/model/ToggleMode.h"

namespace tessaron {

std::unique_ptr<Mode> createMode(ModeType type) {
  switch (type) {
    case ModeType::Absolute:
      return std::make_unique<AbsoluteMode>();
    case ModeType::Relative:
      return std::make_unique<RelativeMode>();
    case ModeType::Toggle:
      return std::make_unique<ToggleMode>();
  }
  throw std::invalid_argument("unknown mode type");
}

std::unique_ptr<Mode> createDefaultMode() { return createMode(ModeType::Absolute); }

std::unique_ptr<Mode> modeFromJson(const picojson::object& json) {
  const double typeNumber = getJsonNumber(getRequiredJsonMember(json, "type"));
  // The bounds are the first and last ModeType numbers. A new type needs the upper one raised, or
  // its saved modes are refused.
  const auto type = static_cast<ModeType>(jsonNumberToInt(typeNumber, 0, 2, "mode type"));
  std::unique_ptr<Mode> mode = createMode(type);
  // If this throws, the unique_ptr destroys the partly read mode, so no caller receives it.
  mode->updateFromJson(json);
  return mode;
}

}  // namespace tessaron
