/*
 * Walks the folders the table names, picks the include lines out of each source file and turns
 * every break of the rules into a message. A file's own layer is looked up first, since its rule
 * decides what the includes may name; each include is then resolved to a layer or library name and
 * judged by LayerTable::mayUse. The lines are matched as plain text without preprocessing, so an
 * include in an inactive #if branch counts too.
 */
#include "layering/IncludeCheck.h"

#include <algorithm>
#include <fstream>
#include <regex>

namespace layering {

namespace {

namespace fs = std::filesystem;

// The comparison is case-sensitive and includes the dot, so "A.H" is not taken as a source file.
bool isSourceFile(const fs::path& path) {
  static const char* const extensions[] = {".h", ".hpp", ".cpp", ".cc", ".inc", ".rc"};
  const std::string extension = path.extension().string();
  return std::any_of(std::begin(extensions), std::end(extensions), [&](const char* e) { return extension == e; });
}

std::vector<fs::path> sourceFilesUnder(const fs::path& folder) {
  std::vector<fs::path> files;
  // A checked folder that does not exist counts as empty; the iterator below would throw on it.
  if (!fs::exists(folder)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file() && isSourceFile(entry.path())) files.push_back(entry.path());
  }
  // Directory iteration has no specified order; sorting keeps the messages in the same order from
  // run to run.
  std::sort(files.begin(), files.end());
  return files;
}

std::string rule(const Layer& layer) { return "rule: " + layer.name + " may use " + LayerTable::describeUses(layer); }

// The layer or library an include names; empty for the standard library and the system's headers. Sets `known` to
// false for a quoted include that no layer holds.
std::string usedBy(const LayerTable& table, const std::string& file, char quote, const std::string& include,
                   bool& known) {
  known = true;
  if (quote == '<') {
    const Library* library = table.libraryOfInclude(include);
    return library ? library->name : std::string();
  }
  // A bare name is looked up beside the including file: "B.h" in layering/A.cpp becomes
  // layering/B.h. A name with a slash is already relative to the root.
  const std::string path =
      include.find('/') == std::string::npos ? (fs::path(file).parent_path() / include).generic_string() : include;
  const Layer* layer = table.layerOfPath(path);
  known = layer != nullptr;
  return layer ? layer->name : std::string();
}

void checkFile(const LayerTable& table, const fs::path& root, const fs::path& path, std::vector<std::string>& messages) {
  // Group 1 is the opening quote or bracket, group 2 the path between the delimiters. Static, so
  // the pattern is compiled once.
  static const std::regex includeLine(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
  const std::string file = path.lexically_relative(root).generic_string();
  const Layer* layer = table.layerOfPath(file);
  if (!layer) {
    messages.push_back(file + ": no layer of the table holds this file");
    // Without a layer there is no rule to hold the includes against, so the file yields this one
    // message.
    return;
  }
  std::ifstream in(path);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    std::smatch match;
    if (!std::regex_search(line, match, includeLine)) continue;
    const char quote = match[1].str()[0];
    const std::string include = match[2].str();
    const std::string shown = quote == '<' ? "<" + include + ">" : "\"" + include + "\"";
    bool known = true;
    const std::string used = usedBy(table, file, quote, include, known);
    const std::string where = file + ":" + std::to_string(number) + ": includes " + shown;
    if (!known) {
      messages.push_back(where + ", which no layer of the table holds");
    } else if (!used.empty() && !LayerTable::mayUse(*layer, used)) {
      messages.push_back(where + " of " + used + "; " + rule(*layer));
    }
  }
}

}  // namespace

std::vector<std::string> checkIncludes(const LayerTable& table, const fs::path& root) {
  std::vector<std::string> messages;
  for (const std::string& folder : table.checkedFolders()) {
    for (const fs::path& path : sourceFilesUnder(root / folder)) checkFile(table, root, path, messages);
  }
  return messages;
}

}  // namespace layering
