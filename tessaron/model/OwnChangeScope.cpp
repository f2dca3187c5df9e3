#include "tessaron/model/OwnChangeScope.h"

#include <vector>

namespace tessaron {

namespace {

struct OwnChanges {
  int depth = 0;
  std::vector<std::shared_ptr<void>> retired;
};

OwnChanges& ownChanges() {
  thread_local OwnChanges changes;
  return changes;
}

}  // namespace

OwnChangeScope::OwnChangeScope() { ++ownChanges().depth; }

OwnChangeScope::~OwnChangeScope() {
  OwnChanges& changes = ownChanges();
  if (--changes.depth > 0) {
    return;
  }
  // Taken out first: a destructor that replaces something more now destroys it at once instead of growing the list
  // being emptied.
  std::vector<std::shared_ptr<void>> retired = std::move(changes.retired);
  changes.retired.clear();
  for (std::shared_ptr<void>& object : retired) {
    object.reset();
  }
}

bool OwnChangeScope::isOpen() { return ownChanges().depth > 0; }

void OwnChangeScope::keep(std::shared_ptr<void> object) { ownChanges().retired.push_back(std::move(object)); }

}  // namespace tessaron
