#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/rx/rx.h"
#include "tests/support/threads/WaitUntil.h"

namespace {

// Starts two actions as close together as possible, so they race.
template <class A, class B>
void race(A a, B b) {
  std::atomic<int> ready{0};
  auto start = [&ready] {
    ready.fetch_add(1);
    while (ready.load() < 2) {
    }
  };
  std::thread other([&] {
    start();
    b();
  });
  start();
  a();
  other.join();
}

// The emitting thread sends 1..count while the other thread subscribes: whatever the timing, the subscriber must
// see an unbroken ascending run ending at count (a hand-over overtaken by an emission shows up as a step back or a
// repeat).
bool isUnbrokenRunTo(const std::vector<int>& seen, int count) {
  for (std::size_t i = 1; i < seen.size(); ++i) {
    if (seen[i] != seen[i - 1] + 1) {
      return false;
    }
  }
  return !seen.empty() && seen.back() == count;
}

TEST(SubjectRaces, BehaviourSubscribeRacingEmissionsSeesEachValueOnceAndInOrder) {
  constexpr int count = 200;
  for (int round = 0; round < 200; ++round) {
    rx::BehaviorSubject<int> subject(0);
    std::mutex mutex;
    std::vector<int> seen;
    race(
        [&] {
          for (int v = 1; v <= count; ++v) {
            subject.onNext(v);
          }
        },
        [&] {
          subject.observable().subscribe([&](int v) {
            std::lock_guard<std::mutex> lock(mutex);
            seen.push_back(v);
          });
        });
    std::lock_guard<std::mutex> lock(mutex);
    ASSERT_TRUE(isUnbrokenRunTo(seen, count)) << "round " << round;
  }
}

TEST(SubjectRaces, ReplaySubscribeRacingEmissionsGetsEveryValueExactlyOnce) {
  constexpr int count = 200;
  for (int round = 0; round < 200; ++round) {
    rx::ReplaySubject<int> subject;
    std::mutex mutex;
    std::vector<int> seen;
    race(
        [&] {
          for (int v = 1; v <= count; ++v) {
            subject.onNext(v);
          }
        },
        [&] {
          subject.observable().subscribe([&](int v) {
            std::lock_guard<std::mutex> lock(mutex);
            seen.push_back(v);
          });
        });
    std::lock_guard<std::mutex> lock(mutex);
    ASSERT_TRUE(isUnbrokenRunTo(seen, count) && seen.front() == 1) << "round " << round;
  }
}

TEST(SubjectRaces, SubscribingAndUnsubscribingWhileAnotherThreadEmits) {
  rx::Subject<int> midi;
  std::atomic<bool> stop{false};
  std::thread audio([&] {
    int value = 0;
    while (!stop.load()) {
      if (midi.hasObservers()) {
        midi.onNext(++value);
      }
    }
  });
  // At least 2000 observers, and until many of them heard the other thread: a busy machine may leave it unscheduled
  // for a long while.
  tessaron_test::RaceRounds race(2000, 200);
  while (race.goOn()) {
    // Each observer must see a strictly increasing run of items, however its life overlaps the emissions.
    auto last = std::make_shared<std::atomic<int>>(0);
    auto ordered = std::make_shared<std::atomic<bool>>(true);
    rx::Subscription subscription = midi.observable().filter([](int v) { return v % 2 == 0; }).subscribe(
        [last, ordered](int v) {
          if (v <= last->exchange(v)) {
            ordered->store(false);
          }
        });
    // A short life, as a listener of the editor has.
    std::this_thread::yield();
    subscription.unsubscribe();
    if (!ordered->load()) {
      stop.store(true);
      audio.join();
      FAIL() << "observer " << race.rounds() << " heard the items out of order";
    }
    race.roundEnded(last->load() != 0);
  }
  stop.store(true);
  audio.join();
  EXPECT_TRUE(race.ranItsCourse()) << "the other thread did not emit while observers came and went: "
                                   << race.summary();
  EXPECT_FALSE(midi.hasObservers());
}

TEST(RunLoopRaces, ItemsPostedFromManyThreadsRunOnceOnTheDrivingThread) {
  rx::RunLoop loop;
  rx::Worker worker = loop.scheduler().createWorker();
  const std::thread::id driver = std::this_thread::get_id();
  std::atomic<int> kept{0};
  // Every fifth item is cancelled right after posting; the driver may still have run it before the cancel came.
  std::atomic<int> cancelledButRun{0};
  std::atomic<bool> wrongThread{false};
  std::vector<std::thread> posters;
  for (int t = 0; t < 4; ++t) {
    posters.emplace_back([&] {
      for (int i = 0; i < 500; ++i) {
        const bool cancel = i % 5 == 0;
        rx::Subscription item = worker.schedule([&, cancel] {
          (cancel ? cancelledButRun : kept).fetch_add(1);
          wrongThread.store(wrongThread.load() || std::this_thread::get_id() != driver);
        });
        if (cancel) {
          item.unsubscribe();
        }
      }
    });
  }
  const auto deadline = std::chrono::steady_clock::now() + tessaron_test::eventDeadline;
  while (kept.load() < 4 * 400 && std::chrono::steady_clock::now() < deadline) {
    loop.runDispatchPhase(std::chrono::milliseconds(50));
  }
  for (std::thread& t : posters) {
    t.join();
  }
  while (!loop.empty()) {
    loop.dispatchOne();
  }
  EXPECT_EQ(kept.load(), 4 * 400);
  EXPECT_LE(cancelledButRun.load(), 4 * 100);
  EXPECT_FALSE(wrongThread.load());
}

// A subscription ended on one thread while another adds children and callbacks to it: each child ends and each
// callback runs exactly once, whichever side wins (added before the end: with the end; after: at once).
TEST(SubscriptionRaces, AddingWhileAnotherThreadUnsubscribesEndsEveryChildOnce) {
  for (int round = 0; round < 300; ++round) {
    const rx::Subscription parent;
    std::vector<rx::Subscription> children(20);
    std::atomic<int> callbacks{0};
    race([&] { parent.unsubscribe(); },
         [&] {
           for (const rx::Subscription& child : children) {
             parent.add(child);
             parent.add([&callbacks] { callbacks.fetch_add(1); });
           }
         });
    for (const rx::Subscription& child : children) {
      ASSERT_FALSE(child.isSubscribed());
    }
    ASSERT_EQ(callbacks.load(), 20);
  }
}

// Two threads subscribe to a lazy subject for the first time at once: they share the one subject made, so an
// emission reaches both.
TEST(SubjectRaces, FirstSubscriptionsToALazySubjectRacingShareOneSubject) {
  for (int round = 0; round < 300; ++round) {
    rx::LazySubject<int> subject;
    std::atomic<int> heard{0};
    const auto subscribe = [&] { subject.observable().subscribe([&heard](int) { heard.fetch_add(1); }); };
    race(subscribe, subscribe);
    subject.onNext(1);
    ASSERT_EQ(heard.load(), 2);
  }
}

}  // namespace
