#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <picojson.h>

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
// A load does not build the texts of the mappings it brought: it would take as long again as the load itself, inside
// the host's state call. Each of them keeps its element of the state as read (the text that just made the mapping)
// and the text is published at once, the settings written anew; later updates rebuild those texts a few at a time
// (catchUpSlice per update) and publish the text stateAsText gives once the last is rebuilt. Meanwhile every
// published text is still the instance's state, one that loads into the same mappings: a mapping that changes gets
// its text built before the next publication, and so does each mapping on a track that REAPER renames or removes
// (its loaded text names the track by its old name). An element is kept only where it loads into the same mapping
// wherever the list moves it and whatever REAPER's tracks become: an element without a name keeps the name its place
// gave it, written into its text; one whose target found its track other than by its GUID (by its name, or none), or
// an action REAPER did not know, gets its text built in the load.
//
// Threads: text() on any thread; everything else on REAPER's main thread.
class SavedStateText {
 public:
  // The time an update spends at most on rebuilding texts kept as loaded.
  static constexpr std::chrono::microseconds catchUpSlice{750};

  // The access must outlive this object.
  explicit SavedStateText(const StateAccess& access);
  SavedStateText(const SavedStateText&) = delete;
  SavedStateText& operator=(const SavedStateText&) = delete;

  // What may have changed since the last update.
  void mappingChanged(const Mapping& mapping);
  void listChanged();
  void settingsChanged();
  // A track was renamed or removed: the texts that name it change (a comparison of GUIDs per mapping).
  void trackChanged(const kestrum::Track& track);

  // A state was just loaded, its mappings (if it had any) now the list in the order of its "mappings" array, with
  // what reading each element settled: they keep their element of the state as their text for now (see above), and
  // the text is published. From the text the state was read from and where its elements stand in it (as the parse
  // noted them), or from the state itself.
  void loaded(std::string_view stateText, const std::vector<TextExtent>& mappingElements,
              std::vector<MappingReading> mappingReadings);
  void loaded(const picojson::value& state, std::vector<MappingReading> mappingReadings);

  // Rebuilds what changed, if anything did, and the texts kept as loaded while catchUpSlice lasts, and publishes
  // the new text when the state changed or the last loaded text was rebuilt.
  void update();

  // Whether texts kept as loaded still wait to be rebuilt. Main thread.
  bool isCatchingUp() const { return catchingUp_; }

  // The text published last (empty before the first update); never null. Any thread.
  std::shared_ptr<const std::string> text() const;

 private:
  // One mapping of the list: its text and the GUID of the track its text names (empty when none; kept as loaded, the
  // track its target resolved to).
  struct Entry {
    std::weak_ptr<Mapping> mapping;
    std::string text;
    std::string trackGuid;
    // The text must be built before the next publication.
    bool stale = true;
    // The text is the mapping's element of the state it was loaded from: the same mapping, not yet in the form
    // stateAsText writes.
    bool asLoaded = false;
  };

  // Takes the list's order anew, keeping the entries of the mappings still in it.
  void followList();
  // Gives the entries of the mappings just loaded their elements' texts, where the readings allow, when they are as
  // many as the list.
  void keepAsLoaded(const std::vector<std::string_view>& mappingTexts, std::vector<MappingReading> mappingReadings);
  static void keepAsLoaded(Entry& entry, std::string_view mappingText, MappingReading reading);
  void rebuildStale();
  void catchUp();
  static void rebuild(Entry& entry);
  void publishCurrent();
  void publish(std::string text);

  const StateAccess& access_;
  // Keyed by address; the entry's weak handle tells a mapping from a later one at the same address.
  std::unordered_map<const Mapping*, Entry> entries_;
  // The entries in list order (the map's nodes do not move).
  std::vector<Entry*> order_;
  bool listChanged_ = true;
  bool changed_ = true;
  // Some entries may still hold texts as loaded; order_ holds none before catchUpFrom_.
  bool catchingUp_ = false;
  std::size_t catchUpFrom_ = 0;

  mutable std::mutex publishedMutex_;
  std::shared_ptr<const std::string> published_ = std::make_shared<const std::string>();
};

}  // namespace tessaron
