#include "TestPlug.h"
#include "platform/iplug/RecursiveMutex.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "tests/support/threads/WaitUntil.h"

namespace {

bool otherThreadGets(RecursiveMutex& mutex) {
  bool got = false;
  std::thread other([&] {
    got = mutex.try_lock();
    if (got) {
      mutex.unlock();
    }
  });
  other.join();
  return got;
}

TEST(RecursiveMutexThreadedTest, OwnerReentersOthersWaitUntilTheLastUnlock) {
  RecursiveMutex mutex;
  mutex.lock();
  mutex.lock();
  EXPECT_TRUE(mutex.try_lock());
  EXPECT_TRUE(mutex.isHeldByCurrentThread());
  EXPECT_FALSE(otherThreadGets(mutex));
  mutex.unlock();
  mutex.unlock();
  EXPECT_FALSE(otherThreadGets(mutex)) << "still held once";
  mutex.unlock();
  EXPECT_FALSE(mutex.isHeldByCurrentThread());
  EXPECT_TRUE(otherThreadGets(mutex));
}

// A plug-in whose reset waits until told to go on, so a second thread can try the mutex meanwhile.
class BlockingPlug : public TestPlug {
public:
  using TestPlug::TestPlug;
  std::atomic<bool> inside{false};
  std::atomic<bool> release{false};

protected:
  void reset() override {
    inside = true;
    while (!release) {
      std::this_thread::yield();
    }
  }
};

TEST(RecursiveMutexThreadedTest, DispatcherCallKeepsOtherThreadsOut) {
  FakeHost host;
  auto* plug = new BlockingPlug(FakeHost::callback);
  AEffect& effect = plug->effect();

  std::thread hostThread([&] { dispatch(effect, effMainsChanged, 0, 1); });
  if (!tessaron_test::waitUntil([&] { return plug->inside.load(); })) {
    plug->release = true;
    hostThread.join();
    dispatch(effect, effClose);
    FAIL() << "the host's call never reached the plug-in's reset";
  }
  EXPECT_FALSE(plug->mutex().try_lock());
  plug->release = true;
  hostThread.join();

  EXPECT_TRUE(plug->mutex().try_lock());
  plug->mutex().unlock();
  dispatch(effect, effClose);
}

// The host's MIDI call is on the audio thread: it must get through while a state load (or any other call) holds the
// mutex on another thread.
TEST(RecursiveMutexThreadedTest, TheMidiCallDoesNotWaitForTheMutex) {
  FakeHost host;
  auto* plug = new TestPlug(FakeHost::callback);
  AEffect& effect = plug->effect();
  VstMidiEvent note{};
  note.type = kVstMidiType;
  note.midiData[0] = static_cast<char>(0x90);
  VstEvents events{1, 0, {reinterpret_cast<VstEvent*>(&note), nullptr}};

  plug->mutex().lock();
  std::thread hostThread([&] { dispatch(effect, effProcessEvents, 0, 0, &events); });
  hostThread.join();
  plug->mutex().unlock();

  EXPECT_EQ(plug->midiIn.size(), 1u);
  dispatch(effect, effClose);
}

}  // namespace
