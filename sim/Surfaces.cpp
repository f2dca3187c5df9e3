/*
 * Keeps the registered surfaces in order, without null or duplicates, so that notify reaches each
 * one once and can check before each call that it is still registered.
 */
#include "sim/Surfaces.h"

namespace sim {

bool Surfaces::add(IReaperControlSurface* surface) {
  if (!surface || contains(surface)) return false;
  registered_.push_back(surface);
  return true;
}

bool Surfaces::remove(IReaperControlSurface* surface) {
  auto found = std::find(registered_.begin(), registered_.end(), surface);
  if (found == registered_.end()) return false;
  registered_.erase(found);
  return true;
}

bool Surfaces::contains(IReaperControlSurface* surface) const {
  return std::find(registered_.begin(), registered_.end(), surface) != registered_.end();
}

}  // namespace sim
