// Feedback messages name their source by an id that no other source, not even a clone, ever gets.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "kestrum/MidiMessage.h"
#include "tessaron/model/FeedbackMessageFromSource.h"
#include "tests/support/model/FakeSource.h"
#include "tests/support/model/RecordingOwner.h"

namespace {

using tessaron::FakeSource;
using tessaron::FeedbackMessageFromSource;
using tessaron::Source;

TEST(FeedbackMessageFromSourceTest, CarriesTheIdOfItsSourceWhichNoOtherSourceShares) {
  tessaron::RecordingOwner owner;
  const FakeSource original(owner);
  const std::unique_ptr<Source> clone = original.clone();
  std::set<std::uint64_t> ids{original.getId(), clone->getId()};
  for (int i = 0; i < 3; ++i) ids.insert(FakeSource(owner).getId());
  EXPECT_EQ(ids.size(), 5u);

  const FeedbackMessageFromSource message(&original, kestrum::MidiMessage::controlChange(0, 7, 64));
  EXPECT_EQ(message.getSourceId(), original.getId());
  EXPECT_EQ(message.getSource(), &original);
}

}  // namespace
