// The host wrapper's singletons exist once per process: made by the first registered instance, kept while any
// instance lives, destroyed with the last one and made again by a new first instance.
#include <gtest/gtest.h>

#include "kestrum/Reaper.h"
#include "tests/plugin/PluginInReaper.h"

namespace {

class ProcessWideSetUpTest : public PluginInReaper {};

TEST_F(ProcessWideSetUpTest, SingletonsComeWithTheFirstAndGoWithTheLastInstance) {
  MediaTrack* track = reaper.addTrack();
  EXPECT_EQ(reaper.surfaceCount(), 0);

  addInstance(track);
  addInstance(track);
  EXPECT_EQ(reaper.surfaceCount(), 1);
  EXPECT_EQ(reaper.audioHookCount(), 1);

  host.removeInstance(track, 1);
  EXPECT_EQ(reaper.surfaceCount(), 1);
  host.removeInstance(track, 0);
  EXPECT_EQ(reaper.surfaceCount(), 0);
  EXPECT_EQ(reaper.audioHookCount(), 0);

  AEffect* comeback = addInstance(track);
  EXPECT_EQ(reaper.surfaceCount(), 1);
  EXPECT_EQ(plugin(comeback).instanceId(), 0);
  reaper.runMainLoopCycle();
  EXPECT_TRUE(plugin(comeback).containingTrack().value());
}

// REAPER closes an instance inside the call that removes it, and that call can come from inside one of REAPER's
// callbacks into the wrapper: the singletons the last instance takes down must outlive the callback.
TEST_F(ProcessWideSetUpTest, TheLastInstanceClosedInsideACallbackTakesTheSingletonsDownAfterIt) {
  MediaTrack* track = reaper.addTrack();
  addInstance(track);
  bool afterTheClose = false;
  // The operation lives in the wrapper's command table, which goes with the singletons.
  const int command = kestrum::Reaper::instance()
                          .registerAction("TESSARON_TEST_REMOVE_OWN_TRACK", "Remove the own track",
                                          [this, track, &afterTheClose] {
                                            reaper.removeTrack(track);
                                            afterTheClose = true;
                                          })
                          .commandIndex();

  reaper.runAction(command);

  EXPECT_TRUE(afterTheClose);
  EXPECT_EQ(reaper.surfaceCount(), 0);
  EXPECT_EQ(reaper.audioHookCount(), 0);
  EXPECT_EQ(reaper.registeredHookCount(), 0);
  EXPECT_EQ(reaper.consoleText(), "");
}

TEST_F(ProcessWideSetUpTest, InstanceIdsFollowTheHighestLiveId) {
  MediaTrack* track = reaper.addTrack();
  addInstance(track);
  addInstance(track);
  addInstance(track);

  host.removeInstance(track, 2);
  EXPECT_EQ(plugin(addInstance(track)).instanceId(), 2);
  host.removeInstance(track, 0);
  EXPECT_EQ(plugin(addInstance(track)).instanceId(), 3);
}

TEST_F(ProcessWideSetUpTest, DeferredWorkOfAGoneInstanceDoesNotRun) {
  MediaTrack* track = reaper.addTrack();
  addInstance(track);
  AEffect* effect = addInstance(track);
  int runs = 0;
  plugin(effect).executeLaterInMainThread([&runs] { ++runs; });
  plugin(addInstance(track)).executeLaterInMainThread([&runs] { runs += 10; });
  EXPECT_EQ(runs, 0);  // never inside the call

  host.removeInstance(track, 1);
  reaper.runMainLoopCycle();

  EXPECT_EQ(runs, 10);
}

TEST_F(ProcessWideSetUpTest, AnAudioBlockRunsOneDueItemOfTheOwnRunLoop) {
  MediaTrack* track = reaper.addTrack();
  AEffect* effect = addInstance(track);
  int runs = 0;
  const rx::Scheduler scheduler = plugin(effect).ownRunLoopScheduler();
  const rx::Worker worker = scheduler.createWorker();
  for (int i = 0; i < 3; ++i) worker.schedule([&runs] { ++runs; });
  worker.schedule(scheduler.now() + std::chrono::hours(1), [&runs] { runs += 100; });

  for (int block = 1; block <= 5; ++block) {
    host.runAudioBlock();
    EXPECT_EQ(runs, std::min(block, 3)) << "block " << block;
  }
}

}  // namespace
