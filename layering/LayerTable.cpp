/*
 * Reads the table text into layers, libraries and checked folders and answers who holds a path,
 * target, include or link. Parsing runs in two stages: lines are first joined into entries, then
 * each entry's words are sorted into lists by keyword. Lookups by path and include prefix take the
 * longest match, those by target and link name the first exact one. They return pointers into the
 * table's own vectors, which must not be used after the table is gone.
 */
#include "layering/LayerTable.h"

#include <sstream>

namespace layering {

namespace {

// The library every layer may use: the standard library (with its thread support).
const char* const standardLibrary = "std";

// A text shorter than the prefix is handled too: compare() clamps the length and then reports a
// difference.
bool startsWith(const std::string& text, const std::string& prefix) { return text.compare(0, prefix.size(), prefix) == 0; }

// Whether a path lies in a folder (or is that very file).
bool isInside(const std::string& path, const std::string& folder) {
  // The character after the folder must be a slash, so "a/bc/x.h" is not inside "a/b" although the
  // text begins with it.
  return path == folder || (startsWith(path, folder) && path.size() > folder.size() && path[folder.size()] == '/');
}

// The entries of the text: comment lines and blank lines dropped, continuation lines joined to the entry above. Each
// entry keeps the number of its first line.
std::vector<std::pair<int, std::string>> entriesOf(const std::string& text) {
  std::vector<std::pair<int, std::string>> entries;
  std::istringstream lines(text);
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    // "\r" counts as blank, so empty lines of a text with Windows line ends are dropped as well.
    const size_t first = line.find_first_not_of(" \t\r");
    // Tested before the indentation, so an indented comment between continuation lines is dropped
    // instead of being joined to the entry.
    if (first == std::string::npos || line[first] == '#') continue;
    if (first > 0) {
      if (entries.empty()) throw TableError("line " + std::to_string(number) + ": a continuation without an entry");
      // The space keeps the last word of the entry and the first of this line apart.
      entries.back().second += " " + line;
    } else {
      entries.emplace_back(number, line);
    }
  }
  return entries;
}

// Words after the entry's kind, sorted into the lists their keywords open.
std::map<std::string, std::vector<std::string>> listsOf(std::istringstream& words, const std::set<std::string>& keywords,
                                                        int line) {
  std::map<std::string, std::vector<std::string>> lists;
  std::string current;
  for (std::string word; words >> word;) {
    if (keywords.count(word)) {
      current = word;
      // Creates the list even when no word follows, so a keyword with nothing after it can be told
      // from a missing one. A repeated keyword goes on filling the same list.
      lists[current];
    } else if (current.empty()) {
      throw TableError("line " + std::to_string(line) + ": \"" + word + "\" before any of its keywords");
    } else {
      lists[current].push_back(word);
    }
  }
  return lists;
}

}  // namespace

// For example, "layer a folders x y uses b" gives layer a with the folders x and y and b as the
// one name it may use. Errors name the line the entry starts on, even if the wrong word stands on
// a continuation line.
LayerTable LayerTable::parse(const std::string& text) {
  LayerTable table;
  for (const auto& [line, entry] : entriesOf(text)) {
    std::istringstream words(entry);
    std::string kind;
    std::string name;
    words >> kind;
    if (kind == "check") {
      for (std::string folder; words >> folder;) table.checked_.push_back(folder);
      continue;
    }
    // The name is read only when the kind is known; a missing name ends in the same error.
    if ((kind != "layer" && kind != "library") || !(words >> name)) {
      throw TableError("line " + std::to_string(line) + ": expected \"check\", \"layer <name>\" or \"library <name>\"");
    }
    if (kind == "library") {
      auto lists = listsOf(words, {"include", "link"}, line);
      table.libraries_.push_back(Library{name, lists["include"], lists["link"]});
      continue;
    }
    auto lists = listsOf(words, {"folders", "targets", "uses"}, line);
    // Has to come before lists["uses"] is read, since operator[] would create the missing list. A
    // bare "uses" passes and leaves the layer with the standard library only.
    if (!lists.count("uses")) throw TableError("line " + std::to_string(line) + ": layer " + name + " says nothing it uses");
    Layer layer{name, lists["folders"], lists["targets"], {}, false};
    for (const std::string& used : lists["uses"]) {
      // The star becomes a flag and is not stored as a name, so mayUse need not search for it.
      if (used == "*") {
        layer.usesAnything = true;
      } else {
        layer.uses.insert(used);
      }
    }
    table.layers_.push_back(layer);
  }
  return table;
}

const Layer* LayerTable::layerOfPath(const std::string& path) const {
  const Layer* found = nullptr;
  size_t foundLength = 0;
  for (const Layer& layer : layers_) {
    for (const std::string& folder : layer.folders) {
      // With the folders "a" and "a/b", the path "a/b/c.h" matches both, and length 3 beats 1. At
      // equal length the earlier layer stays, because the comparison is strict.
      if (isInside(path, folder) && folder.size() > foundLength) {
        found = &layer;
        foundLength = folder.size();
      }
    }
  }
  return found;
}

// The names of all layers are tried before the folder, so a named target keeps its layer even when
// it is defined in another layer's folder.
const Layer* LayerTable::layerOfTarget(const std::string& target, const std::string& folder) const {
  for (const Layer& layer : layers_) {
    for (const std::string& named : layer.targets) {
      if (named == target) return &layer;
    }
  }
  return layerOfPath(folder);
}

const Library* LayerTable::libraryOfInclude(const std::string& include) const {
  const Library* found = nullptr;
  size_t foundLength = 0;
  for (const Library& library : libraries_) {
    for (const std::string& prefix : library.includePrefixes) {
      // A plain text prefix, without the slash rule of isInside: "boost/" matches
      // "boost/optional.hpp", and a prefix may also end in the middle of a name.
      if (startsWith(include, prefix) && prefix.size() > foundLength) {
        found = &library;
        foundLength = prefix.size();
      }
    }
  }
  return found;
}

const Library* LayerTable::libraryOfLink(const std::string& linkName) const {
  for (const Library& library : libraries_) {
    for (const std::string& name : library.linkNames) {
      if (name == linkName) return &library;
    }
  }
  return nullptr;
}

// A layer need not list itself or "std"; both pass whatever its uses say.
bool LayerTable::mayUse(const Layer& user, const std::string& used) {
  return user.usesAnything || used == user.name || used == standardLibrary || user.uses.count(used) > 0;
}

std::string LayerTable::describeUses(const Layer& layer) {
  if (layer.usesAnything) return "anything";
  if (layer.uses.empty()) return "the standard library only";
  std::string text;
  // The set iterates in sorted order, not in that of the table: uses of rx and boost give "boost,
  // rx and the standard library".
  for (const std::string& used : layer.uses) text += (text.empty() ? "" : ", ") + used;
  return text + " and the standard library";
}

}  // namespace layering
