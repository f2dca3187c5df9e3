#include "tessaron/plugin/SavedStateText.h"

#include <string>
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

// The text of a mapping's element with the given name as its first member. The element is an object (the reader
// checked it), so its text starts with the brace.
std::string withName(std::string_view element, const std::string& name) {
  std::string text = "{\"name\":" + picojson::value(name).serialize();
  const std::string_view members = element.substr(1);
  const std::size_t next = members.find_first_not_of(" \t\r\n");
  if (next == std::string_view::npos || members[next] != '}') {
    text += ',';
  }
  text += members;
  return text;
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
  // The wrapper keeps the GUID of a removed track too. A text kept as loaded names no track by its name only (see
  // keepAsLoaded), so the same comparison serves it.
  const std::string guid = track.guid();
  for (auto& [address, entry] : entries_) {
    if (!entry.stale && entry.trackGuid == guid) {
      entry.stale = true;
      changed_ = true;
    }
  }
}

void SavedStateText::loaded(std::string_view stateText, const std::vector<TextExtent>& mappingElements,
                            std::vector<MappingReading> mappingReadings) {
  kestrum::expectMainThread("SavedStateText::loaded");
  std::vector<std::string_view> texts;
  texts.reserve(mappingElements.size());
  for (const TextExtent& element : mappingElements) {
    texts.push_back(stateText.substr(element.offset, element.size));
  }
  keepAsLoaded(texts, std::move(mappingReadings));
}

void SavedStateText::loaded(const picojson::value& state, std::vector<MappingReading> mappingReadings) {
  kestrum::expectMainThread("SavedStateText::loaded");
  std::vector<std::string> texts;
  if (state.is<picojson::object>()) {
    const picojson::object& json = state.get<picojson::object>();
    const auto mappings = json.find("mappings");
    if (mappings != json.end() && mappings->second.is<picojson::array>()) {
      for (const picojson::value& element : mappings->second.get<picojson::array>()) {
        texts.push_back(element.serialize());
      }
    }
  }
  keepAsLoaded(std::vector<std::string_view>(texts.begin(), texts.end()), std::move(mappingReadings));
}

void SavedStateText::keepAsLoaded(const std::vector<std::string_view>& mappingTexts,
                                  std::vector<MappingReading> mappingReadings) {
  if (listChanged_) {
    followList();
  }
  // As many as the list, which the load has just put in place; otherwise the mappings' texts are built now.
  if (mappingTexts.size() == order_.size() && mappingReadings.size() == order_.size()) {
    for (std::size_t i = 0; i < order_.size(); ++i) {
      Entry& entry = *order_[i];
      // What a target found through REAPER's state of the moment, its element may not find again: built below.
      if (entry.stale && !mappingReadings[i].targetDependsOnContext) {
        keepAsLoaded(entry, mappingTexts[i], std::move(mappingReadings[i]));
        catchingUp_ = true;
      }
    }
    catchUpFrom_ = 0;
  }
  rebuildStale();
  publishCurrent();
}

void SavedStateText::keepAsLoaded(Entry& entry, std::string_view mappingText, MappingReading reading) {
  if (reading.namedByPlace) {
    // Named after its place, the element would take the name of another place once the list moves it: its text
    // carries the name the reader gave it. (The list, just followed, holds the mapping.)
    const std::shared_ptr<Mapping> mapping = entry.mapping.lock();
    if (!mapping) {
      return;
    }
    entry.text = withName(mappingText, mapping->name.get());
  } else {
    entry.text.assign(mappingText);
  }
  entry.trackGuid = std::move(reading.trackGuid);
  entry.stale = false;
  entry.asLoaded = true;
}

void SavedStateText::update() {
  kestrum::expectMainThread("SavedStateText::update");
  if (!changed_ && !catchingUp_) {
    return;
  }
  if (listChanged_) {
    followList();
  }
  rebuildStale();
  catchUp();
  if (changed_) {
    publishCurrent();
  }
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
                                                                                        : Entry{mapping, {}, {}};
    order.push_back(&entries.emplace(mapping.get(), std::move(entry)).first->second);
  }
  entries_ = std::move(entries);
  order_ = std::move(order);
  listChanged_ = false;
  // The order changed: the catch-up starts over (the texts rebuilt already are passed at once).
  catchUpFrom_ = 0;
}

void SavedStateText::rebuildStale() {
  for (Entry* entry : order_) {
    if (entry->stale) {
      rebuild(*entry);
    }
  }
}

void SavedStateText::catchUp() {
  if (!catchingUp_) {
    return;
  }
  const auto deadline = std::chrono::steady_clock::now() + catchUpSlice;
  for (; catchUpFrom_ < order_.size(); ++catchUpFrom_) {
    Entry& entry = *order_[catchUpFrom_];
    if (!entry.asLoaded) {
      continue;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      return;
    }
    rebuild(entry);
  }
  // The last text as loaded is rebuilt: from now on the published text is exactly what stateAsText gives.
  catchingUp_ = false;
  changed_ = true;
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
  entry.asLoaded = false;
}

void SavedStateText::publishCurrent() {
  std::vector<const std::string*> texts;
  texts.reserve(order_.size());
  for (const Entry* entry : order_) {
    texts.push_back(&entry->text);
  }
  publish(stateAsText(access_, texts));
  changed_ = false;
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
