/*
 * A test source whose single setting, whether it emits increments, also decides its character and
 * passes to its clones.
 */
#include "tests/support/model/FakeSource.h"

namespace tessaron {

FakeSource::FakeSource(Owner& owner, bool incremental) : Source(owner), incremental(incremental) {
  // The parameter hides the property of the same name, hence `this->`.
  announceChangesOf(this->incremental);
}

std::unique_ptr<Source> FakeSource::clone() const {
  return std::make_unique<FakeSource>(getOwner(), incremental.get());
}

SourceCharacter FakeSource::getCharacter() const {
  return incremental.get() ? SourceCharacter::Encoder1 : SourceCharacter::KnobOrFader;
}

}  // namespace tessaron
