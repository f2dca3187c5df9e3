/*
 * Keeps the ordered handles and tells the owner which mappings enter or leave. An edit first
 * rearranges handles under the mutex, then calls the owner with the lock released, and, where the
 * operation notifies, does that last, when list and hook-ups already agree. The mutex is not
 * recursive: indexOf relies on the caller's lock, while contains, size, getMappings and handleOf
 * take it themselves and must not be called from a locked block.
 */
#include "tessaron/model/MappingList.h"

#include <algorithm>
#include <utility>

namespace tessaron {

MappingList::MappingList(Owner& owner) : owner(owner) {}

MappingList::~MappingList() {
  for (const std::shared_ptr<Mapping>& mapping : mappings) {
    mapping->unwire();
  }
}

std::shared_ptr<Mapping> MappingList::addMapping() {
  // The name is taken before the mapping is appended, so a list of three gives "4".
  std::shared_ptr<Mapping> mapping = Mapping::createDefault(owner.createTargetContext(), owner, nextMappingName());
  appendMapping(mapping);
  notifyMappingsChanged();
  return mapping;
}

void MappingList::appendMapping(std::shared_ptr<Mapping> mapping) {
  {
    std::lock_guard<std::mutex> lock(mutex);
    mappings.push_back(mapping);
  }
  // Outside the lock, so that an owner calling back into the list, for instance getMappings, does
  // not deadlock.
  owner.hookUpMapping(mapping);
}

void MappingList::duplicateMapping(const std::shared_ptr<Mapping>& mapping) {
  insertMappingAfter(Mapping::createCopy(*mapping, nextMappingName()), mapping);
}

void MappingList::insertMappingAfter(std::shared_ptr<Mapping> newMapping, const std::shared_ptr<Mapping>& existing) {
  {
    std::lock_guard<std::mutex> lock(mutex);
    const std::size_t index = indexOf(existing);
    // An unlisted neighbour ends the call before any hook-up or notification; the new mapping then
    // lives only if the caller holds a handle.
    if (index == mappings.size()) {
      return;
    }
    // Insertion goes before the given position, hence the plus one: after index 2 of three
    // mappings it is position 3, the end.
    mappings.insert(mappings.begin() + static_cast<std::ptrdiff_t>(index) + 1, newMapping);
  }
  owner.hookUpMapping(newMapping);
  notifyMappingsChanged();
}

void MappingList::moveMapping(const std::shared_ptr<Mapping>& mapping, bool up) {
  {
    std::lock_guard<std::mutex> lock(mutex);
    const std::size_t index = indexOf(mapping);
    // An unlisted mapping has index == size and fails here, so neither swap can reach past the
    // end.
    if (index < mappings.size()) {
      if (up && index > 0) {
        std::swap(mappings[index], mappings[index - 1]);
      } else if (!up && index + 1 < mappings.size()) {
        std::swap(mappings[index], mappings[index + 1]);
      }
    }
  }
  notifyMappingsChanged();
}

void MappingList::removeMapping(const std::shared_ptr<Mapping>& mapping) {
  {
    std::lock_guard<std::mutex> lock(mutex);
    const std::size_t index = indexOf(mapping);
    if (index == mappings.size()) {
      return;
    }
    mappings.erase(mappings.begin() + static_cast<std::ptrdiff_t>(index));
  }
  owner.removeFromGlobalSourceMappings(mapping);
  // Must follow the erase: contains looks in the current list and would still find the mapping
  // before it.
  stopLearningUnlessListed();
  notifyMappingsChanged();
}

std::vector<std::shared_ptr<Mapping>> MappingList::replaceMappings(std::vector<std::shared_ptr<Mapping>> newMappings) {
  {
    std::lock_guard<std::mutex> lock(mutex);
    // Only the handles change places, so no mapping is destroyed under the lock.
    std::swap(mappings, newMappings);
  }
  // newMappings now holds the old list.
  for (const std::shared_ptr<Mapping>& old : newMappings) {
    // Old mappings leave before new ones are hooked up, so a mapping present in both lists ends up
    // hooked up.
    owner.removeFromGlobalSourceMappings(old);
  }
  for (const std::shared_ptr<Mapping>& mapping : getMappings()) {
    owner.hookUpMapping(mapping);
  }
  // Tests against the new list: a mapping carried over from the old one keeps its learning.
  stopLearningUnlessListed();
  return newMappings;
}

void MappingList::notifyMappingsChanged() {
  mappingsChangedSubject.onNext(true);
  owner.setProjectDirty();
}

void MappingList::applyLearnedSource(std::unique_ptr<Source> source) {
  const std::shared_ptr<Mapping> mapping = mappingBeingSourceLearned.get();
  if (!mapping) {
    return;
  }
  // Set before learning ends, so whoever reacts to the emptied property already finds the new
  // source in place.
  mapping->source.set(std::move(source));
  mappingBeingSourceLearned.set(nullptr);
}

void MappingList::applyLearnedTarget(std::unique_ptr<Target> target) {
  const std::shared_ptr<Mapping> mapping = mappingBeingTargetLearned.get();
  if (!mapping) {
    return;
  }
  mapping->target.set(std::move(target));
  mappingBeingTargetLearned.set(nullptr);
}

void MappingList::stopLearningUnlessListed() {
  // Learning into a mapping the user can no longer see would keep the instance's MIDI swallowed with no way to end
  // it but the next message.
  if (mappingBeingSourceLearned.get() && !contains(mappingBeingSourceLearned.get())) {
    mappingBeingSourceLearned.set(nullptr);
  }
  if (mappingBeingTargetLearned.get() && !contains(mappingBeingTargetLearned.get())) {
    mappingBeingTargetLearned.set(nullptr);
  }
}

bool MappingList::contains(const std::shared_ptr<Mapping>& mapping) const {
  std::lock_guard<std::mutex> lock(mutex);
  return indexOf(mapping) < mappings.size();
}

// After "1", "2" and "3", removing "1" leaves two mappings, so the next name is "3" again.
std::string MappingList::nextMappingName() const { return std::to_string(size() + 1); }

std::vector<std::shared_ptr<Mapping>> MappingList::getMappings() const {
  std::lock_guard<std::mutex> lock(mutex);
  return mappings;
}

std::size_t MappingList::size() const {
  std::lock_guard<std::mutex> lock(mutex);
  return mappings.size();
}

std::shared_ptr<Mapping> MappingList::handleOf(const Mapping& mapping) const {
  std::lock_guard<std::mutex> lock(mutex);
  const auto found = std::find_if(mappings.begin(), mappings.end(),
                                  [&mapping](const std::shared_ptr<Mapping>& each) { return each.get() == &mapping; });
  // The handle is copied under the lock, so the caller's share keeps the mapping alive even if it
  // is removed right afterwards.
  return found == mappings.end() ? nullptr : *found;
}

std::size_t MappingList::indexOf(const std::shared_ptr<Mapping>& mapping) const {
  return static_cast<std::size_t>(std::find(mappings.begin(), mappings.end(), mapping) - mappings.begin());
}

}  // namespace tessaron
