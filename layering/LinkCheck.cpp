/*
 * Holds the link list of each build target against the layer table. The text is first read into a
 * map of targets, because a link can name a target that is listed further down; only then is each
 * link resolved to a layer or library name and judged by LayerTable::mayUse. Messages come out in
 * the order of the target names, as the map is sorted.
 */
#include "layering/LinkCheck.h"

#include <map>
#include <sstream>

namespace layering {

namespace {

struct Target {
  std::string folder;
  std::vector<std::string> links;
};

// Each line holds a target name, its folder and then its links, separated by blanks. Lines with
// fewer than two words are skipped, and a later line for the same name replaces the earlier one.
std::map<std::string, Target> targetsOf(const std::string& linkLists) {
  std::map<std::string, Target> targets;
  std::istringstream lines(linkLists);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string name;
    Target target;
    if (!(words >> name >> target.folder)) continue;
    for (std::string link; words >> link;) {
      // CMake marks links added from another folder's CMakeLists with "::@(...)" entries: no links of their own.
      if (link.rfind("::@", 0) == 0) continue;
      // A link with a feature ("$<LINK_LIBRARY:WHOLE_ARCHIVE,name>") still links the named library.
      const std::string feature = "$<LINK_LIBRARY:";
      // Cuts out what lies between the first comma and the closing '>'. For
      // "$<LINK_LIBRARY:WHOLE_ARCHIVE,rx>" the size is 32 and the comma is at 28, so 32 - 28 - 2 =
      // 2 characters from 29 on give "rx".
      if (link.rfind(feature, 0) == 0 && link.back() == '>' && link.find(',') != std::string::npos) {
        link = link.substr(link.find(',') + 1, link.size() - link.find(',') - 2);
      }
      target.links.push_back(link);
    }
    targets[name] = target;
  }
  return targets;
}

}  // namespace

std::vector<std::string> checkLinks(const LayerTable& table, const std::string& linkLists) {
  std::vector<std::string> messages;
  const std::map<std::string, Target> targets = targetsOf(linkLists);
  for (const auto& [name, target] : targets) {
    const Layer* layer = table.layerOfTarget(name, target.folder);
    const std::string shown = "target " + name + " (" + (target.folder.empty() ? "." : target.folder) + ")";
    if (!layer) {
      messages.push_back(shown + ": no layer of the table holds this target");
      continue;
    }
    for (const std::string& link : target.links) {
      std::string used;
      const auto linked = targets.find(link);
      // Targets are tried before libraries, so a name that is both is judged by the target's
      // layer.
      if (linked != targets.end()) {
        const Layer* linkedLayer = table.layerOfTarget(link, linked->second.folder);
        used = linkedLayer ? linkedLayer->name : std::string();
      } else if (const Library* library = table.libraryOfLink(link)) {
        used = library->name;
      }
      if (used.empty()) {
        // A layer that may use anything can also link names the table does not know; for the
        // others such a link is a break.
        if (!layer->usesAnything) {
          messages.push_back(shown + " links " + link + ", which is no target or library of the table");
        }
      } else if (!LayerTable::mayUse(*layer, used)) {
        messages.push_back(shown + " links " + link + " of " + used + "; rule: " + layer->name + " may use " +
                           LayerTable::describeUses(*layer));
      }
    }
  }
  return messages;
}

}  // namespace layering
