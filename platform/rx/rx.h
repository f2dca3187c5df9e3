#pragma once

// Reactive streams: subscriptions, subscribers, observables and their operators, subjects, run loops, schedulers
// and coordinations.

#include "platform/rx/BehaviorSubject.h"
#include "platform/rx/Clock.h"
#include "platform/rx/Coordination.h"
#include "platform/rx/EmptyError.h"
#include "platform/rx/LazySubject.h"
#include "platform/rx/Merge.h"
#include "platform/rx/Observable.h"
#include "platform/rx/ReplaySubject.h"
#include "platform/rx/RunLoop.h"
#include "platform/rx/Scheduler.h"
#include "platform/rx/Sources.h"
#include "platform/rx/Subject.h"
#include "platform/rx/Subscriber.h"
#include "platform/rx/Subscription.h"
#include "platform/rx/SubscriptionBag.h"
#include "platform/rx/UnhandledError.h"
