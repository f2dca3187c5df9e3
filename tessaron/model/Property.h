#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "platform/rx/rx.h"
#include "tessaron/model/OwnChangeScope.h"
#include "tessaron/model/OwnerReaction.h"
#include "tessaron/model/SettingsChanged.h"

namespace tessaron {

// How Property<T>::set decides that a proposed value equals the stored one. Numbers, enumerations, bool, strings,
// optional values (both empty, or both holding equal values) and value types with their own operator== compare by
// value; shared handles compare by the identity of the object they point to. Specialise it for a type whose
// notion of "the same setting" differs from its operator==.
template <class T>
struct PropertyEquality {
  bool operator()(const T& a, const T& b) const { return a == b; }
};

// An observable setting: its current value, a sanitiser that every new value passes before it is stored, and a
// change stream that emits once per effective set. Observers learn only *that* it changed and read the value
// themselves. The stream's subject is made on the first subscription: most settings are never observed. A property is a plain member of its owner: never copied or moved (a sanitiser may capture the
// owner). No locking: it is used on REAPER's main thread (states are applied there too), and emission is synchronous
// on the thread that sets.
template <class T>
class Property {
 public:
  using Sanitiser = std::function<T(T)>;

  // The initial value is stored as given, without sanitising; no sanitiser means the identity. Any thread.
  explicit Property(T initial = T(), Sanitiser sanitiser = {})
      : value_(std::move(initial)), sanitiser_(std::move(sanitiser)) {}
  Property(const Property&) = delete;
  Property& operator=(const Property&) = delete;

  // The current value; never emits. Owner's thread.
  const T& get() const { return value_; }

  // Stores the sanitised value; emits when the value *passed in* differs from the value stored before (so a value
  // that the sanitiser clamps back onto the old one still notifies once). The sanitiser may set other properties
  // of the owner, which emit before this one. Observers run before set returns and must not throw. Owner's thread.
  void set(T proposed) {
    const T old = value_;
    value_ = sanitiser_ ? sanitiser_(proposed) : proposed;
    if (PropertyEquality<T>()(proposed, old)) {
      return;
    }
    notifyChange();
  }

  // Emits true on every effective set; subscribing replays nothing. Any thread.
  rx::Observable<bool> changed() const { return subject_.observable(); }

  // Every change is announced on `settingsChanged` too, right after this property's own observers ran: how the owner
  // offers one change notice for all its settings without one inner subscription per setting. It must outlive the
  // property. Owner's thread, before the property is first set.
  void alsoNotify(const SettingsChanged& settingsChanged) { settingsChanged_ = &settingsChanged; }

  // The owner's reaction runs on every change before the change stream's observers (as the first subscriber would).
  // The owner outlives the property. Owner's thread, before the property is first set.
  void reactWith(OwnerReaction reaction) { ownerReaction_ = reaction; }

 private:
  void notifyChange() {
    ownerReaction_();
    subject_.onNext(true);
    if (settingsChanged_) {
      settingsChanged_->notify();
    }
  }

  rx::LazySubject<bool> subject_;
  const SettingsChanged* settingsChanged_ = nullptr;
  OwnerReaction ownerReaction_;
  T value_;
  Sanitiser sanitiser_;
};

// The owning form: holds one polymorphic object (a mapping's source, mode or target). It has no sanitiser and no
// change test: every set notifies, and the previous object is destroyed completely before observers run, so no
// observer ever meets a destroyed object through it; unless the plug-in's own change of REAPER is on the stack
// (OwnChangeScope), which may be running in that very object: then it is destroyed when that change has returned.
template <class U, class D>
class Property<std::unique_ptr<U, D>> {
 public:
  using Pointer = std::unique_ptr<U, D>;

  // Any thread.
  explicit Property(Pointer initial = nullptr) : value_(std::move(initial)) {}
  Property(const Property&) = delete;
  Property& operator=(const Property&) = delete;

  // The owned object (may be empty). Owner's thread.
  const Pointer& get() const { return value_; }

  // Takes the new object over, destroys (or retires) the old one, then emits (always, even when the new object
  // equals the old in content). Handing over the very object already held keeps it and only emits. Owner's thread.
  void set(Pointer object) {
    if (object.get() == value_.get()) {
      (void)object.release();  // a second owner of the held object must not destroy it
    } else {
      OwnChangeScope::retire(std::exchange(value_, std::move(object)));
    }
    notifyChange();
  }

  // Emits true on every set; subscribing replays nothing. Any thread.
  rx::Observable<bool> changed() const { return subject_.observable(); }

  // Every change is announced on `settingsChanged` too, right after this property's own observers ran: how the owner
  // offers one change notice for all its settings without one inner subscription per setting. It must outlive the
  // property. Owner's thread, before the property is first set.
  void alsoNotify(const SettingsChanged& settingsChanged) { settingsChanged_ = &settingsChanged; }

  // The owner's reaction runs on every change before the change stream's observers (as the first subscriber would).
  // The owner outlives the property. Owner's thread, before the property is first set.
  void reactWith(OwnerReaction reaction) { ownerReaction_ = reaction; }

 private:
  void notifyChange() {
    ownerReaction_();
    subject_.onNext(true);
    if (settingsChanged_) {
      settingsChanged_->notify();
    }
  }

  rx::LazySubject<bool> subject_;
  const SettingsChanged* settingsChanged_ = nullptr;
  OwnerReaction ownerReaction_;
  Pointer value_;
};

}  // namespace tessaron
