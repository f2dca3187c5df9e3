/*
 * Pins down who hears what when a subject emits, above all when observers join, leave, emit or
 * complete from inside a handler. Emission is synchronous, so each test calls onNext and compares
 * the logs right after it. Weak pointers to an object held by a handler show when that handler is
 * let go. The tests towards the end cover the lazy, behaviour and replay subjects, which differ in
 * what a new observer is given, and the forwarding of another stream into a subject.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/rx/rx.h"
#include "tests/rx/UnhandledErrorCapture.h"

namespace {

TEST(Subject, DeliversSynchronouslyInSubscriptionOrderWithoutReplay) {
  rx::Subject<int> subject;
  std::vector<std::string> log;
  // Emitted with nobody subscribed, so it is lost; the log below has no item 0.
  subject.onNext(0);
  subject.observable().subscribe([&log](int v) { log.push_back("a" + std::to_string(v)); });
  subject.observable().subscribe([&log](int v) { log.push_back("b" + std::to_string(v)); });
  subject.observable().subscribe([&log](int v) { log.push_back("c" + std::to_string(v)); });

  subject.onNext(1);

  EXPECT_EQ(log, (std::vector<std::string>{"a1", "b1", "c1"}));
}

TEST(Subject, ObserverUnsubscribedDuringAnEmissionGetsNothingMore) {
  rx::Subject<int> subject;
  rx::Subscription second;
  std::vector<int> firstSeen;
  std::vector<int> secondSeen;
  // This observer subscribes first and so runs first. Its unsubscribe takes effect before the
  // second observer's turn for the very same item, which is why that one never sees even the 1.
  subject.observable().subscribe([&](int v) {
    firstSeen.push_back(v);
    second.unsubscribe();  // like a reaction that clears the learning slot of a later observer
  });
  subject.observable().subscribe(rx::makeSubscriber<int>(second, [&](int v) { secondSeen.push_back(v); }));

  subject.onNext(1);
  subject.onNext(2);

  EXPECT_EQ(firstSeen, (std::vector<int>{1, 2}));
  EXPECT_TRUE(secondSeen.empty());
  EXPECT_TRUE(subject.hasObservers());
}

TEST(Subject, ObserverThatUnsubscribesItselfGetsOnlyThatItem) {
  rx::Subject<int> subject;
  rx::Subscription own;
  std::vector<int> seen;
  subject.observable().subscribe(rx::makeSubscriber<int>(own, [&](int v) {
    seen.push_back(v);
    // The subject is in the middle of its emission when its only observer leaves. The item in hand
    // is already recorded; the 2 must not arrive.
    own.unsubscribe();
  }));

  subject.onNext(1);
  subject.onNext(2);

  EXPECT_EQ(seen, (std::vector<int>{1}));
  EXPECT_FALSE(subject.hasObservers());
}

TEST(Subject, ReentrantEmissionReachesEveryoneBeforeTheOuterItemGoesOn) {
  rx::Subject<int> subject;
  std::vector<std::string> log;
  subject.observable().subscribe([&](int v) {
    log.push_back("a" + std::to_string(v));
    if (v == 1) {
      // The nested call runs to its end inside this handler, so both observers log the 2 before
      // the outer emission gets to the second observer with the 1. That observer therefore sees 2
      // before 1.
      subject.onNext(2);
    }
  });
  subject.observable().subscribe([&](int v) { log.push_back("b" + std::to_string(v)); });

  subject.onNext(1);

  EXPECT_EQ(log, (std::vector<std::string>{"a1", "a2", "b2", "b1"}));
}

TEST(Subject, ObserverSubscribedDuringAnEmissionHearsOnlyLaterItems) {
  rx::Subject<int> subject;
  std::vector<int> late;
  bool subscribed = false;
  subject.observable().subscribe([&](int) {
    // Without the flag each further item would add another observer, and the record of late items
    // would no longer tell who heard what.
    if (!subscribed) {
      subscribed = true;
      subject.observable().subscribe([&](int v) { late.push_back(v); });
    }
  });

  subject.onNext(1);
  subject.onNext(2);

  EXPECT_EQ(late, (std::vector<int>{2}));
}

// The observer list is changed in place between emissions and copied while an emission walks it; either way the
// observers left must hear the items in subscription order, each once.
TEST(Subject, ObserversLeavingInAnyOrderLeaveTheOthersInSubscriptionOrder) {
  rx::Subject<int> subject;
  std::vector<std::string> log;
  std::vector<rx::Subscription> subscriptions;
  // Filled in further down. The handlers hold it by reference, and it is called only when c hears
  // a 2, so it must be set before that item is emitted.
  std::function<void()> duringTwo;
  const auto observe = [&](const std::string& name) {
    // Subscriptions are stored in the order of joining, so the indexes below mean a = 0 up to f =
    // 5. The name is captured by copy, because the string passed in may be a temporary that is
    // gone after the call.
    subscriptions.push_back(subject.observable().subscribe([&log, &duringTwo, name](int v) {
      log.push_back(name + std::to_string(v));
      if (name == "c" && v == 2) {
        duringTwo();
      }
    }));
  };
  for (const char* name : {"a", "b", "c", "d", "e", "f"}) {
    observe(name);
  }
  // The last and the first observer leave while no emission runs, which covers both ends of the
  // list.
  subscriptions[5].unsubscribe();
  subscriptions[0].unsubscribe();
  subject.onNext(1);
  EXPECT_EQ(log, (std::vector<std::string>{"b1", "c1", "d1", "e1"}));

  // c, while 2 is emitted: b leaves the part already walked, e the part still ahead, g joins.
  duringTwo = [&] {
    subscriptions[1].unsubscribe();
    subscriptions[4].unsubscribe();
    observe("g");
  };
  log.clear();
  subject.onNext(2);
  subject.onNext(3);
  // The b2 was logged before c let b go, e2 is absent because e left before its turn, and g joined
  // too late for the 2. For the 3, the new observer comes after those that stayed.
  EXPECT_EQ(log, (std::vector<std::string>{"b2", "c2", "d2", "c3", "d3", "g3"}));

  subscriptions[3].unsubscribe();
  subscriptions[3].unsubscribe();  // twice: nothing more happens
  subscriptions[2].unsubscribe();
  log.clear();
  subject.onNext(4);
  EXPECT_EQ(log, (std::vector<std::string>{"g4"}));
}

TEST(Subject, AnUnsubscribedObserverReleasesWhatItsHandlerHolds) {
  rx::Subject<int> subject;
  auto held = std::make_shared<int>(0);
  const std::weak_ptr<int> watch = held;
  rx::Subscription first = subject.observable().subscribe([held](int) {});
  // The handler's copy is now the only owner, so the weak pointer expires exactly when the handler
  // is released.
  held.reset();
  // A second observer keeps the subject from running empty, so the release has to come from the
  // one departure and not from the whole list being dropped.
  const rx::Subscription second = subject.observable().subscribe([](int) {});
  first.unsubscribe();
  EXPECT_TRUE(watch.expired()) << "the handler of an observer that left is kept";
  EXPECT_TRUE(subject.hasObservers());
  second.unsubscribe();
  EXPECT_FALSE(subject.hasObservers());
}

TEST(Subject, CompletionReachesObserversAndLateSubscribersButDestructionDoesNot) {
  int completions = 0;
  rx::Observable<int> kept;
  {
    rx::Subject<int> subject;
    // The observable outlives its subject. Subscribing to it later must bring neither an item nor
    // a completion, since the subject was destroyed without having completed.
    kept = subject.observable();
    subject.observable().subscribe([](int) {}, [&] { ++completions; });
  }
  kept.subscribe([](int) { FAIL(); }, [&] { ++completions; });
  EXPECT_EQ(completions, 0);

  rx::Subject<int> subject;
  subject.observable().subscribe([](int) {}, [&] { ++completions; });
  subject.onCompleted();
  // Subscribed after the end, so it is told of the completion at once. With the observer that was
  // there in time, that makes 2.
  subject.observable().subscribe([](int) {}, [&] { ++completions; });
  EXPECT_EQ(completions, 2);
  EXPECT_FALSE(subject.hasObservers());
}

// Leaving during an emission makes the subject change a copy of its list; the list being walked must let go of the
// observer once the walk ends, or a handler holding its own subject would keep it alive for ever.
TEST(Subject, AnObserverLeavingDuringAnEmissionIsReleasedWhenTheEmissionEnds) {
  for (const bool finishing : {false, true}) {
    SCOPED_TRACE(finishing ? "completed from inside" : "unsubscribed from inside");
    rx::Subject<int> subject;
    auto held = std::make_shared<int>(0);
    const std::weak_ptr<int> watch = held;
    rx::Subscription leaving;
    // The handler refers to the variable that this very line assigns. That works because a plain
    // subject replays nothing: the handler first runs at onNext, when the assignment is done.
    leaving = subject.observable().subscribe([held, &leaving, &subject, finishing](int) {
      if (finishing) {
        subject.onCompleted();
      } else {
        leaving.unsubscribe();
      }
    });
    held.reset();
    // The handler's captures must last while it is running, so they can go only after the walk
    // over the observers. The check comes after onNext has returned for that reason.
    subject.onNext(1);
    EXPECT_TRUE(watch.expired());
  }
}

TEST(Subject, ASubscriptionOutlivingItsSubjectEndsQuietly) {
  auto subject = std::make_unique<rx::Subject<int>>();
  auto held = std::make_shared<int>(0);
  const std::weak_ptr<int> watch = held;
  const rx::Subscription subscription = subject->observable().subscribe([held](int) {});
  held.reset();
  // The subscription still exists, yet it must not keep the handler alive. Unsubscribing later
  // then has to cope with a subject that is gone.
  subject.reset();
  EXPECT_TRUE(watch.expired()) << "the subject's state, with its observers, went with the subject";
  subscription.unsubscribe();
  EXPECT_FALSE(subscription.isSubscribed());
}

TEST(LazySubject, EmitsNothingBeforeItsFirstSubscriptionThenAsASubject) {
  rx::LazySubject<int> subject;
  // Nobody has subscribed yet, so this item is dropped and not kept for later: neither observer
  // below sees a 1.
  subject.onNext(1);
  EXPECT_FALSE(subject.hasObservers());
  std::vector<int> first;
  std::vector<int> second;
  const rx::Subscription a = subject.observable().subscribe([&first](int v) { first.push_back(v); });
  const rx::Subscription b = subject.observable().subscribe([&second](int v) { second.push_back(v); });
  subject.onNext(2);
  a.unsubscribe();
  subject.onNext(3);
  EXPECT_EQ(first, std::vector<int>{2});
  EXPECT_EQ(second, (std::vector<int>{2, 3}));
  b.unsubscribe();
  EXPECT_FALSE(subject.hasObservers());
}

TEST(BehaviorSubject, HandsTheCurrentValueInsideSubscribeThenEveryChange) {
  rx::BehaviorSubject<std::optional<int>> subject(std::nullopt);
  // Replaces the initial value before anyone subscribes. The observer is handed the 7 alone, not
  // the history.
  subject.onNext(7);
  std::vector<std::optional<int>> seen;
  subject.observable().subscribe([&](const std::optional<int>& v) { seen.push_back(v); });
  EXPECT_EQ(seen, (std::vector<std::optional<int>>{7}));

  // An empty optional is a value like any other here: it is delivered and becomes the current one.
  subject.onNext(std::nullopt);
  EXPECT_EQ(seen, (std::vector<std::optional<int>>{7, std::nullopt}));
  EXPECT_EQ(subject.value(), std::nullopt);
}

TEST(BehaviorSubject, ObserverMayReadTheValueAndEmitFromInsideTheHandOver) {
  rx::BehaviorSubject<int> subject(1);
  std::vector<int> seen;
  subject.observable().subscribe([&](int v) {
    seen.push_back(v);
    // The stored value must already be the item being delivered, for the first hand-over as well
    // as for the nested 2.
    EXPECT_EQ(subject.value(), v);
    if (v == 1) {
      // Runs while subscribe has not yet returned. The observer must get this 2 all the same, and
      // only once.
      subject.onNext(2);
    }
  });
  EXPECT_EQ(seen, (std::vector<int>{1, 2}));
}

TEST(ReplaySubject, LateSubscriberGetsEveryValueThenTheEnd) {
  rx::ReplaySubject<bool> subject;
  subject.onNext(true);
  subject.onNext(false);
  std::vector<bool> seen;
  subject.observable().subscribe([&](bool v) { seen.push_back(v); });
  // The first two items were replayed during subscribe and this one arrives live, so the record
  // shows that nothing is lost or doubled where the two meet.
  subject.onNext(true);
  EXPECT_EQ(seen, (std::vector<bool>{true, false, true}));

  subject.onCompleted();
  std::vector<bool> afterEnd;
  bool completed = false;
  // The end does not clear the record: a subscriber arriving after it still gets all three values,
  // and only then the completion.
  subject.observable().subscribe([&](bool v) { afterEnd.push_back(v); }, [&] { completed = true; });
  EXPECT_EQ(afterEnd, (std::vector<bool>{true, false, true}));
  EXPECT_TRUE(completed);
}

TEST(Subject, ForwardsAnotherStreamThroughItsSubscriber) {
  rx::Subject<int> results;
  std::vector<int> seen;
  std::string error;
  results.observable().subscribe([&](int v) { seen.push_back(v); },
                                 [&](std::exception_ptr e) { error = messageOf(e); });

  // The observer of the results is already in place, which it has to be, as a subject doesn't
  // replay the 1. The throw in the source becomes an error of the subject and reaches that
  // observer's error handler.
  rx::Observable<int>::create([](rx::Subscriber<int> s) {
    s.onNext(1);
    throw std::runtime_error("Track not available");
  }).subscribe(results.subscriber());

  EXPECT_EQ(seen, (std::vector<int>{1}));
  EXPECT_EQ(error, "Track not available");
}

}  // namespace
