/*
 * Compares parameters through base references; the typeid test must stay first, as it keeps equals
 * from throwing.
 */
#include "kestrum/Parameter.h"

#include <typeinfo>

namespace kestrum {

bool operator==(const Parameter& a, const Parameter& b) {
  return typeid(a) == typeid(b) && a.equals(b);
}

bool operator!=(const Parameter& a, const Parameter& b) { return !(a == b); }

}  // namespace kestrum
