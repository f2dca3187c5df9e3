/*
 * Counts the open gesture scopes per thread, so isOpen stays true until the outermost one closes.
 */
#include "tessaron/model/OwnGestureScope.h"

namespace tessaron {

namespace {

int& depth() {
  thread_local int gestures = 0;
  return gestures;
}

}  // namespace

OwnGestureScope::OwnGestureScope() { ++depth(); }

OwnGestureScope::~OwnGestureScope() { --depth(); }

bool OwnGestureScope::isOpen() { return depth() > 0; }

}  // namespace tessaron
