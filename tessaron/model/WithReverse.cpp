/*
 * Saves the reverse flag under one JSON key and loads it back through the property, so writer and
 * reader must use the same spelling.
 */
#include "tessaron/model/WithReverse.h"

#include "tessaron/model/JsonAccessors.h"

namespace tessaron {

void WithReverse::writeReverse(picojson::object& json) const {
  json["reverseIsEnabled"] = picojson::value(reverseIsEnabled.get());
}

void WithReverse::readReverse(const picojson::object& json) {
  reverseIsEnabled.set(getJsonBool(getRequiredJsonMember(json, "reverseIsEnabled")));
}

}  // namespace tessaron
