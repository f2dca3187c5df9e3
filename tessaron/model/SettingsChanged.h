#pragma once

#include "platform/rx/rx.h"
#include "tessaron/model/OwnerReaction.h"

namespace tessaron {

// The one change notice of an object with many settings (a source, mode or target): each of its properties announces
// its changes here. The mapping that holds the object reacts through its owner reaction, without a subscription;
// everyone else (the editor, the instance) observes the stream, whose subject is made on the first subscription.
// Owner's thread, as the properties.
class SettingsChanged {
 public:
  SettingsChanged() = default;
  SettingsChanged(const SettingsChanged&) = delete;
  SettingsChanged& operator=(const SettingsChanged&) = delete;

  // The holder's reaction first (as the first subscriber would run), then the stream.
  void notify() const {
    holderReaction_();
    subject_.onNext(true);
  }
  // Emits true on every change. Any thread.
  rx::Observable<bool> observable() const { return subject_.observable(); }
  // Replaces the holder's reaction. The holder outlives the object or replaces the reaction first.
  void reactWith(OwnerReaction reaction) { holderReaction_ = reaction; }

 private:
  rx::LazySubject<bool> subject_;
  OwnerReaction holderReaction_;
};

}  // namespace tessaron
