/*
 * Reads REAPER's section record afresh on each call and wraps its commands as Action values, so no
 * copy of the list can go stale.
 */
#include "kestrum/Section.h"

#include <stdexcept>

#include "platform/rx/rx.h"

namespace kestrum {

int Section::actionCount() const { return sectionInfo_->action_list_cnt; }

Action Section::actionByCommandId(int commandId) const { return Action(*this, commandId); }

Action Section::actionByIndex(int index) const {
  if (index < 0 || index >= actionCount()) {
    throw std::logic_error("No such action index in section");
  }
  return actionByIndexUnchecked(index);
}

// Precondition: index lies within 0 to actionCount() - 1.
Action Section::actionByIndexUnchecked(int index) const {
  return Action(*this, static_cast<int>(sectionInfo_->action_list[index].cmd), index);
}

rx::Observable<Action> Section::actions() const {
  // Captured by value, since a subscription may come after this Section is gone.
  const Section section = *this;
  return rx::Observable<Action>::create([section](rx::Subscriber<Action> subscriber) {
    // Unsubscribing inside onNext stops the loop before the next action.
    for (int i = 0; i < section.actionCount() && subscriber.isSubscribed(); ++i) {
      subscriber.onNext(section.actionByIndexUnchecked(i));
    }
    subscriber.onCompleted();
  });
}

}  // namespace kestrum
