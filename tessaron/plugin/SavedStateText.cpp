#include "tessaron/plugin/SavedStateText.h"

#include <utility>

#include "kestrum/MainThread.h"

namespace tessaron {

namespace {

bool sameMapping(const std::weak_ptr<Mapping>& kept, const std::shared_ptr<Mapping>& mapping) {
  return !kept.owner_before(mapping) && !mapping.owner_before(kept);
}

// The track GUID a mapping's object names in its target, or empty.
std::string trackGuidOf(const picojson::object& mapping) {
  const auto target = mapping.find("target");
  if (target == mapping.end() || !target->second.is<picojson::object>()) {
    return std::string();
  }
  const picojson::object& json = target->second.get<picojson::object>();
  const auto guid = json.find("trackGUID");
  return guid != json.end() && guid->second.is<std::string>() ? guid->second.get<std::string>() : std::string();
}

}  // namespace

SavedStateText::SavedStateText(const StateAccess& access) : access_(access) {}

void SavedStateText::mappingChanged(const Mapping& mapping) {
  kestrum::expectMainThread("SavedStateText::mappingChanged");
  // A mapping not in the list yet gets its text when the list is followed; one no longer in it needs none.
  const auto entry = entries_.find(&mapping);
  if (entry != entries_.end()) {
    entry->second.stale = true;
    changed_ = true;
  }
}

void SavedStateText::listChanged() {
  kestrum::expectMainThread("SavedStateText::listChanged");
  listChanged_ = true;
  changed_ = true;
}

void SavedStateText::settingsChanged() {
  kestrum::expectMainThread("SavedStateText::settingsChanged");
  changed_ = true;
}

void SavedStateText::trackChanged(const kestrum::Track& track) {
  kestrum::expectMainThread("SavedStateText::trackChanged");
  // The wrapper keeps the GUID of a removed track too.
  const std::string guid = track.guid();
  for (auto& [address, entry] : entries_) {
    if (!entry.stale && entry.trackGuid == guid) {
      entry.stale = true;
      changed_ = true;
    }
  }
}

void SavedStateText::update() {
  kestrum::expectMainThread("SavedStateText::update");
  if (!changed_) {
    return;
  }
  if (listChanged_) {
    followList();
  }
  std::vector<const std::string*> texts;
  texts.reserve(order_.size());
  for (Entry* entry : order_) {
    if (entry->stale) {
      rebuild(*entry);
    }
    texts.push_back(&entry->text);
  }
  publish(stateAsText(access_, texts));
  changed_ = false;
}

void SavedStateText::followList() {
  std::unordered_map<const Mapping*, Entry> entries;
  std::vector<Entry*> order;
  const std::vector<std::shared_ptr<Mapping>> mappings = access_.mappingList.getMappings();
  entries.reserve(mappings.size());
  order.reserve(mappings.size());
  for (const std::shared_ptr<Mapping>& mapping : mappings) {
    const auto kept = entries_.find(mapping.get());
    Entry entry = kept != entries_.end() && sameMapping(kept->second.mapping, mapping) ? std::move(kept->second)
                                                                                        : Entry{mapping, {}, {}, true};
    order.push_back(&entries.emplace(mapping.get(), std::move(entry)).first->second);
  }
  entries_ = std::move(entries);
  order_ = std::move(order);
  listChanged_ = false;
}

void SavedStateText::rebuild(Entry& entry) {
  // The list holds every mapping of order_ until it changes, and a change is followed before any rebuild; a list
  // changed without notice keeps the old text until the notice comes.
  const std::shared_ptr<Mapping> mapping = entry.mapping.lock();
  if (!mapping) {
    return;
  }
  picojson::object json = mapping->toJson();
  entry.trackGuid = trackGuidOf(json);
  entry.text = picojson::value(std::move(json)).serialize();
  entry.stale = false;
}

void SavedStateText::publish(std::string text) {
  std::shared_ptr<const std::string> published = std::make_shared<const std::string>(std::move(text));
  {
    std::lock_guard<std::mutex> lock(publishedMutex_);
    published_.swap(published);
  }
  // The text replaced is freed here, outside the lock, unless a save still holds it.
}

std::shared_ptr<const std::string> SavedStateText::text() const {
  std::lock_guard<std::mutex> lock(publishedMutex_);
  return published_;
}

}  // namespace tessaron
