/*
 * Exercises streams from subscription to end: cold sources, operators, merging, error routing,
 * blocking reads, custom lifts and deferred construction. The tests drive either a source that
 * emits while subscribe is still running or a subject that the test pushes by hand, and compare
 * what the handlers collected with the expected items, errors and completions. Delivery is
 * synchronous here, so the expectations follow the emitting call directly, with no waiting.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/rx/rx.h"
#include "tests/rx/UnhandledErrorCapture.h"

namespace {

// A cold enumeration written the way the wrapper writes them: emit while subscribed, then complete if still
// subscribed; counts how many items it produced.
rx::Observable<int> enumeration(int count, std::shared_ptr<int> produced) {
  // The counter is shared by all subscriptions to the returned observable, so it adds up over
  // runs: two full runs of 3 items leave it at 6.
  return rx::Observable<int>::create([count, produced](rx::Subscriber<int> s) {
    // The subscription is tested before each item, so a handler that unsubscribes ends the loop
    // before the next count: leaving at item 2 of 10 leaves the counter at 3.
    for (int i = 0; i < count && s.isSubscribed(); ++i) {
      ++*produced;
      s.onNext(i);
    }
    // A consumer that left during the loop must not be told of a completion.
    if (s.isSubscribed()) {
      s.onCompleted();
    }
  });
}

// Collects everything one subscription delivers. The handlers capture this, so a Recorder must
// stay where it is, and alive, for as long as its stream can still emit.
struct Recorder {
  std::vector<int> items;
  std::vector<std::string> errors;
  int completions = 0;

  rx::Subscriber<int> subscriber(rx::Subscription lifetime = {}) {
    return rx::makeSubscriber<int>(
        std::move(lifetime), [this](int v) { items.push_back(v); },
        [this](std::exception_ptr e) { errors.push_back(messageOf(e)); }, [this] { ++completions; });
  }
};

TEST(ColdObservable, UnsubscribingInsideTheHandlerStopsTheEnumerationAtOnce) {
  auto produced = std::make_shared<int>(0);
  // The same subscription goes into the subscriber and is captured by its handler; that is how the
  // handler can end the very stream that is calling it.
  rx::Subscription lifetime;
  std::vector<int> seen;
  bool completed = false;
  enumeration(10, produced)
      .subscribe(rx::makeSubscriber<int>(
          lifetime,
          [&](int v) {
            seen.push_back(v);
            if (v == 2) {
              lifetime.unsubscribe();  // first match found
            }
          },
          rx::DefaultOnError{}, [&] { completed = true; }));

  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(*produced, 3);
  EXPECT_FALSE(completed);
}

TEST(ColdObservable, EachSubscriptionRunsTheSourceAnewAndAThrowBecomesItsError) {
  auto produced = std::make_shared<int>(0);
  auto source = enumeration(3, produced);
  EXPECT_EQ(source.blockingCount(), 3u);
  EXPECT_EQ(source.blockingCount(), 3u);
  EXPECT_EQ(*produced, 6);

  Recorder recorder;
  // Item 1 is delivered before the throw and stays delivered; the exception then arrives at the
  // error handler instead of escaping from subscribe.
  rx::Observable<int>::create([](rx::Subscriber<int> s) {
    s.onNext(1);
    throw std::runtime_error("FX not loadable");
  }).subscribe(recorder.subscriber());
  EXPECT_EQ(recorder.items, (std::vector<int>{1}));
  EXPECT_EQ(recorder.errors, (std::vector<std::string>{"FX not loadable"}));
}

TEST(Operators, ShapeTheStreamAsDescribed) {
  struct Case {
    const char* name;
    std::function<rx::Observable<int>(rx::Observable<int>)> apply;
    std::vector<int> items;
    int completions;
  };
  // Every apply is fed 0, 1, 2, 3. Each row expects exactly one completion, also where take ends
  // the stream early or lets nothing through, so neither a missing nor a doubled completion
  // passes.
  const std::vector<Case> cases = {
      {"map", [](auto o) { return o.map([](int v) { return v * 10; }); }, {0, 10, 20, 30}, 1},
      {"filter", [](auto o) { return o.filter([](int v) { return v % 2 == 1; }); }, {1, 3}, 1},
      {"take 2", [](auto o) { return o.take(2); }, {0, 1}, 1},
      {"take 0", [](auto o) { return o.take(0); }, {}, 1},
      {"take more than there are", [](auto o) { return o.take(9); }, {0, 1, 2, 3}, 1},
      {"skip 1", [](auto o) { return o.skip(1); }, {1, 2, 3}, 1},
      {"map to another type and back",
       [](auto o) { return o.map([](int v) { return std::to_string(v); }).map([](const std::string& s) {
         // The items 0 to 3 each print as one digit, so all four lengths are 1.
         return static_cast<int>(s.size());
       }); },
       {1, 1, 1, 1},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Recorder recorder;
    c.apply(enumeration(4, std::make_shared<int>(0))).subscribe(recorder.subscriber());
    EXPECT_EQ(recorder.items, c.items);
    EXPECT_EQ(recorder.completions, c.completions);
  }
}

TEST(Operators, TakeOneEndsTheUpstreamSubscriptionAfterItemAndCompletion) {
  rx::Subject<int> subject;
  std::vector<std::string> log;
  subject.observable().take(1).subscribe([&](int v) { log.push_back("item " + std::to_string(v)); },
                                          [&] { log.push_back("completed"); });
  // This item uses up the take: the item and then the completion go out, and the subject loses its
  // observer. The 6 that follows finds nobody.
  subject.onNext(5);
  subject.onNext(6);
  EXPECT_EQ(log, (std::vector<std::string>{"item 5", "completed"}));
  EXPECT_FALSE(subject.hasObservers());
}

TEST(Operators, TakeUntilCompletesOnTheTriggersFirstItemAndLetsGoOfBoth) {
  rx::Subject<int> source;
  rx::Subject<bool> trigger;
  Recorder recorder;
  source.observable().takeUntil(trigger.observable()).subscribe(recorder.subscriber());
  source.onNext(1);
  trigger.onNext(true);
  source.onNext(2);

  EXPECT_EQ(recorder.items, (std::vector<int>{1}));
  EXPECT_EQ(recorder.completions, 1);
  EXPECT_FALSE(source.hasObservers());
  EXPECT_FALSE(trigger.hasObservers());
}

TEST(Operators, TakeUntilOnATriggerThatCompletesEmptyGoesOn) {
  rx::Subject<int> source;
  Recorder recorder;
  // This trigger ends without an item. Only an item may end the stream, so the source must still
  // be heard and no completion may appear.
  source.observable().takeUntil(rx::empty<bool>()).subscribe(recorder.subscriber());
  source.onNext(1);
  EXPECT_EQ(recorder.items, (std::vector<int>{1}));
  EXPECT_EQ(recorder.completions, 0);
}

TEST(Operators, TakeUntilATriggerThatEmitsAtSubscriptionNeverSubscribesTheSource) {
  rx::Subject<int> source;
  // A behaviour subject hands over its value during subscribe, so the stream is already complete
  // when subscribe returns, before the source has emitted anything.
  rx::BehaviorSubject<bool> trigger(true);
  Recorder recorder;
  source.observable().takeUntil(trigger.observable()).subscribe(recorder.subscriber());
  EXPECT_EQ(recorder.completions, 1);
  EXPECT_FALSE(source.hasObservers());
  EXPECT_FALSE(trigger.hasObservers());
}

TEST(Merge, SubscribesInArgumentOrderAndKeepsArrivalOrder) {
  rx::Subject<int> shared;
  rx::BehaviorSubject<int> current(100);
  std::vector<int> seen;
  int completions = 0;
  // The behaviour subject is the first argument, so its 100 arrives during subscribe. The shared
  // subject is subscribed twice, the mapped way first, so its 10 is seen as 11 and then as 10.
  rx::merge(current.observable(), shared.observable().map([](int v) { return v + 1; }), shared.observable())
      .subscribe([&](int v) { seen.push_back(v); }, [&] { ++completions; });
  shared.onNext(10);
  current.onNext(200);

  EXPECT_EQ(seen, (std::vector<int>{100, 11, 10, 200}));
  EXPECT_EQ(completions, 0);
  // blockingCount needs a stream that ends, so these two lines also show that a merge completes
  // once its sources have, and that a merge of no sources completes at once.
  EXPECT_EQ(rx::merge(rx::just(1), rx::empty<int>(), rx::just(2)).blockingCount(), 2u);
  EXPECT_EQ(rx::merge(std::vector<rx::Observable<int>>{}).blockingCount(), 0u);
}

TEST(ErrorRouting, OperatorThrowEndsOnlyThatChainAndDropsTheItem) {
  rx::Subject<int> subject;
  Recorder failing;
  Recorder other;
  subject.observable()
      .map([](int v) {
        if (v == 2) {
          throw std::runtime_error("bad item");
        }
        return v;
      })
      .subscribe(failing.subscriber());
  subject.observable().subscribe(other.subscriber());

  // On 2 the map throws: the failing chain has 1, then the error, and hears nothing of 3. The
  // other observer has a subscription of its own and gets all three, which is also why the subject
  // still has an observer at the end.
  for (int v : {1, 2, 3}) {
    subject.onNext(v);
  }

  EXPECT_EQ(failing.items, (std::vector<int>{1}));
  EXPECT_EQ(failing.errors, (std::vector<std::string>{"bad item"}));
  EXPECT_EQ(other.items, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(subject.hasObservers(), true);
}

TEST(ErrorRouting, ThrowingHandlersLoseOnlyTheirItemWhileFailedOperatorChainsEnd) {
  // Neither subscriber below has an error handler, so what they throw turns up here and does not
  // reach the caller of onNext.
  UnhandledErrorCapture capture;
  rx::Subject<int> subject;
  std::vector<int> seen;
  subject.observable().subscribe([&](int v) {
    seen.push_back(v);
    throw std::runtime_error("handler failed");
  });
  auto filtered = subject.observable().filter([](int) -> bool { throw std::logic_error("filter failed"); }).subscribe([](int) {});
  subject.onNext(1);
  subject.onNext(2);

  // The throwing handler keeps its subscription: a long-lived pipeline must survive one bad item.
  EXPECT_EQ(seen, (std::vector<int>{1, 2}));
  // Item 1 yields both errors, in subscription order. The filter's chain has ended by item 2, so
  // only the handler's error comes a second time.
  EXPECT_EQ(capture.messages, (std::vector<std::string>{"handler failed", "filter failed", "handler failed"}));
  EXPECT_FALSE(filtered.isSubscribed());
  EXPECT_TRUE(subject.hasObservers());
}

TEST(Blocking, FirstAndCountOfSynchronousStreams) {
  EXPECT_EQ(rx::just(4).blockingFirst(), 4);
  EXPECT_EQ(enumeration(5, std::make_shared<int>(0)).blockingFirst(), 0);
  // With no item there is nothing to return, so the empty stream is reported by an exception;
  // counting the same stream simply gives 0.
  EXPECT_THROW(rx::empty<int>().blockingFirst(), rx::EmptyError);
  EXPECT_EQ(rx::empty<int>().blockingCount(), 0u);

  auto failing = rx::Observable<int>::create([](rx::Subscriber<int>) { throw std::runtime_error("boom"); });
  // The source's own exception comes out of the blocking call, not an error about blocking.
  EXPECT_THROW(failing.blockingCount(), std::runtime_error);
  EXPECT_THROW(failing.blockingFirst(), std::runtime_error);

  // This subject neither completes nor fails while it is being counted, so waiting would last for
  // ever. The call must throw instead and drop the subscription it made for counting.
  rx::Subject<int> neverEnds;
  EXPECT_THROW(neverEnds.observable().blockingCount(), std::logic_error);
  EXPECT_FALSE(neverEnds.hasObservers());
}

// A custom operator with memory per subscription: passes an item only when it differs from the previous one.
rx::Subscriber<int> changesOnly(rx::Subscriber<int> dest) {
  // Made inside the function, which lift calls for each subscription, so no two subscribers share
  // it. It starts empty, and an empty optional differs from every int, so the first item always
  // passes.
  auto previous = std::make_shared<std::optional<int>>();
  // Built on the subscription of dest, so that the end of the downstream subscriber ends this one
  // too.
  return rx::makeSubscriber<int>(
      dest.subscription(),
      [dest, previous](int v) {
        if (*previous != v) {
          *previous = v;
          dest.onNext(v);
        }
      },
      [dest](std::exception_ptr e) { dest.onError(e); }, [dest] { dest.onCompleted(); });
}

TEST(Lift, CustomOperatorGetsStateOfItsOwnPerSubscription) {
  rx::Subject<int> subject;
  auto lifted = subject.observable().lift<int>(&changesOnly);
  std::vector<int> first;
  std::vector<int> second;
  lifted.subscribe([&](int v) { first.push_back(v); });
  subject.onNext(1);
  subject.onNext(1);
  // Joins after two items of 1. Its memory is still empty, so the next 1 passes here while the
  // first subscriber drops it as a repeat; a shared memory would leave this one with only the 2.
  lifted.subscribe([&](int v) { second.push_back(v); });
  subject.onNext(1);
  subject.onNext(2);

  EXPECT_EQ(first, (std::vector<int>{1, 2}));
  EXPECT_EQ(second, (std::vector<int>{1, 2}));
}

TEST(Defer, BuildsTheStreamAnewForEverySubscription) {
  int built = 0;
  // The factory runs at subscription and not at defer, so the counter is still 0 on the next line.
  // Each blockingFirst subscribes once, which gives 1 and then 2.
  auto deferred = rx::defer<int>([&built] { return rx::just(++built); });
  EXPECT_EQ(built, 0);
  EXPECT_EQ(deferred.blockingFirst(), 1);
  EXPECT_EQ(deferred.blockingFirst(), 2);
}

}  // namespace
