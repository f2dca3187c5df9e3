#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/rx/rx.h"
#include "tessaron/model/Mapping.h"
#include "tessaron/model/Owner.h"
#include "tessaron/model/Property.h"
#include "tessaron/model/Source.h"
#include "tessaron/targets/Target.h"

namespace tessaron {

// The ordered mapping list of one plug-in instance (display and saving order), its list-changed notification and
// the two mappings being learned. Everything else it needs of the instance (target contexts, hooking mappings up to
// the MIDI clock road, flagging the project) it asks the owner. A mapping is in the list at most once; operations
// compare handles by identity, and an operation on a mapping that is not in the list changes nothing.
//
// Threads: the list operations run on REAPER's main thread (the editor, learning, the state store); the MIDI side
// walks the list with forEachMapping at the same time. A mutex guards the list itself, held only while handles are
// copied or moved, never while a mapping is created, notified or destroyed, so a walk never sees a change half done.
class MappingList {
 public:
  explicit MappingList(Owner& owner);
  // Unwires every mapping of the list: one that outlives it (held by the editor or a queued value) belongs to an
  // instance that is going, and sends and flags nothing from now on.
  ~MappingList();
  MappingList(const MappingList&) = delete;
  MappingList& operator=(const MappingList&) = delete;

  // The mapping whose source, and the one whose target, is being learned; empty while no learning runs. Both are
  // emptied when their mapping leaves the list.
  Property<std::shared_ptr<Mapping>> mappingBeingSourceLearned;
  Property<std::shared_ptr<Mapping>> mappingBeingTargetLearned;

  // Appends a default mapping named nextMappingName and notifies; returns it.
  std::shared_ptr<Mapping> addMapping();
  // Appends and hooks up the mapping without notifying (the state reader notifies once after all mappings).
  void appendMapping(std::shared_ptr<Mapping> mapping);
  // Inserts a copy named nextMappingName right after the mapping.
  void duplicateMapping(const std::shared_ptr<Mapping>& mapping);
  // Inserts the new mapping right after the existing one, hooks it up and notifies.
  void insertMappingAfter(std::shared_ptr<Mapping> newMapping, const std::shared_ptr<Mapping>& existing);
  // Swaps the mapping with its predecessor (up) or successor; notifies even when it is first or last.
  void moveMapping(const std::shared_ptr<Mapping>& mapping, bool up);
  // Erases the mapping (it lives on while queued values or the editor hold it), takes it out of the owner's MIDI
  // clock road, ends its source or target learning and notifies.
  void removeMapping(const std::shared_ptr<Mapping>& mapping);
  // Puts a whole new list in place of the current one: the old mappings leave the MIDI clock road, the new ones are
  // hooked up, and the learning of an old mapping ends; no notification (the caller notifies once). State loading
  // builds the new list aside and swaps it in only when all of it could be read. Returns the old list, whose
  // mappings the caller lets go of (a large list is freed bit by bit, between main-loop ticks).
  std::vector<std::shared_ptr<Mapping>> replaceMappings(std::vector<std::shared_ptr<Mapping>> mappings);
  // Emits on mappingsChanged, then flags the project as changed.
  void notifyMappingsChanged();

  // Gives the source to the mapping being source-learned and ends source learning; without such a mapping the source
  // is dropped. The list dies with its instance: a caller holding a share of the instance's alive token tests it
  // before it calls this. Main thread.
  void applyLearnedSource(std::unique_ptr<Source> source);
  // As applyLearnedSource, for the target and the mapping being target-learned. Main thread.
  void applyLearnedTarget(std::unique_ptr<Target> target);

  // The decimal text of the number of mappings plus one ("1" for an empty list; names can repeat after a removal).
  std::string nextMappingName() const;
  // Emits true after every change of the list. Any thread.
  rx::Observable<bool> mappingsChanged() const { return mappingsChangedSubject.observable(); }
  // A copy of the list's handles, in order. Any thread.
  std::vector<std::shared_ptr<Mapping>> getMappings() const;
  // Any thread.
  std::size_t size() const;
  // The list's handle of the mapping; empty when the mapping is not in the list. Any thread.
  std::shared_ptr<Mapping> handleOf(const Mapping& mapping) const;

  // Calls visit(const std::shared_ptr<Mapping>&) for every mapping in list order, under the list's lock: the visitor
  // must not change the list and should only read and copy (the MIDI side puts matching mappings on the control
  // queue). Any thread.
  template <class F>
  void forEachMapping(F visit) const {
    std::lock_guard<std::mutex> lock(mutex);
    for (const std::shared_ptr<Mapping>& mapping : mappings) {
      visit(mapping);
    }
  }

 private:
  // Empties mappingBeingSourceLearned / mappingBeingTargetLearned when their mapping is no longer in the list.
  void stopLearningUnlessListed();
  bool contains(const std::shared_ptr<Mapping>& mapping) const;
  // The position of the mapping, or the list's size when it is not in the list. Caller holds the lock.
  std::size_t indexOf(const std::shared_ptr<Mapping>& mapping) const;

  Owner& owner;
  mutable std::mutex mutex;
  std::vector<std::shared_ptr<Mapping>> mappings;
  rx::Subject<bool> mappingsChangedSubject;
};

}  // namespace tessaron
