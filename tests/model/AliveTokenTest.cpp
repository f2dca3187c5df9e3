#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "tessaron/model/AliveToken.h"

namespace {

using tessaron::AliveToken;

TEST(AliveToken, HoldersSeeTheOwnerGoAndOutliveIt) {
  auto owner = std::make_unique<AliveToken>();
  AliveToken holder = owner->acquire();
  AliveToken second = holder;
  EXPECT_TRUE(holder.isAlive());
  EXPECT_EQ(owner->holderCount(), 2u);

  owner.reset();

  EXPECT_FALSE(holder.isAlive());
  EXPECT_FALSE(second.isAlive());
  EXPECT_EQ(holder.holderCount(), 2u);  // the owner-gone bit does not leak into the holder count
}

TEST(AliveToken, MovedTokenKeepsItsRoleAndTheEmptyOneSaysGone) {
  AliveToken owner;
  AliveToken holder = owner.acquire();
  AliveToken moved = std::move(holder);
  EXPECT_TRUE(moved.isAlive());
  EXPECT_FALSE(holder.isAlive());  // NOLINT(bugprone-use-after-move): an emptied token reads as gone
  EXPECT_EQ(owner.holderCount(), 1u);
}

TEST(AliveToken, SharesTakenAndDroppedOnOtherThreadsAreCountedExactly) {
  auto owner = std::make_unique<AliveToken>();
  std::vector<std::thread> threads;
  std::atomic<int> sawGone{0};
  const AliveToken share = owner->acquire();
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([share, &sawGone] {
      for (int i = 0; i < 10000; ++i) {
        AliveToken task = share.acquire();
        if (!task.isAlive()) {
          sawGone.fetch_add(1);
        }
      }
    });
  }
  owner.reset();  // the owner goes while shares come and go: whoever is last frees the counter (checked by ASan)
  for (std::thread& t : threads) {
    t.join();
  }
  EXPECT_EQ(share.holderCount(), 1u);
  EXPECT_FALSE(share.isAlive());
}

}  // namespace
