#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "kestrum/Track.h"
#include "tessaron/model/Mapping.h"
#include "tessaron/plugin/PluginState.h"

namespace tessaron {

// The compact state text that a save on a thread other than REAPER's main thread returns. Building it there would
// call REAPER (a track target asks for its track's name) and read mappings and settings while the main thread
// changes them, so the main thread builds it, and keeps it current at little cost: the text of each mapping is kept
// and rebuilt only after the mapping reported a change of its content, or REAPER renamed or removed the track its
// text names; the settings and the frame around the mappings are written anew. The whole text is then published in
// one piece, complete JSON equal to what stateAsText(access, false) gives at that moment.
//
// Threads: text() on any thread; everything else on REAPER's main thread.
class SavedStateText {
 public:
  // The access must outlive this object.
  explicit SavedStateText(const StateAccess& access);
  SavedStateText(const SavedStateText&) = delete;
  SavedStateText& operator=(const SavedStateText&) = delete;

  // What may have changed since the last update.
  void mappingChanged(const Mapping& mapping);
  void listChanged();
  void settingsChanged();
  // A track was renamed or removed: the texts that name it change.
  void trackChanged(const kestrum::Track& track);

  // Rebuilds what changed, if anything did, and publishes the new text.
  void update();

  // The text published last (empty before the first update); never null. Any thread.
  std::shared_ptr<const std::string> text() const;

 private:
  // One mapping of the list: its text and the GUID of the track its text names (empty when none).
  struct Entry {
    std::weak_ptr<Mapping> mapping;
    std::string text;
    std::string trackGuid;
    bool stale = true;
  };

  // Takes the list's order anew, keeping the entries of the mappings still in it.
  void followList();
  static void rebuild(Entry& entry);
  void publish(std::string text);

  const StateAccess& access_;
  // Keyed by address; the entry's weak handle tells a mapping from a later one at the same address.
  std::unordered_map<const Mapping*, Entry> entries_;
  // The entries in list order (the map's nodes do not move).
  std::vector<Entry*> order_;
  bool listChanged_ = true;
  bool changed_ = true;

  mutable std::mutex publishedMutex_;
  std::shared_ptr<const std::string> published_ = std::make_shared<const std::string>();
};

}  // namespace tessaron
