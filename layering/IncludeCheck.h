#pragma once
// Holds every #include of the checked source files against the layer table. Any thread; reads the files.

#include <filesystem>
#include <string>
#include <vector>

#include "layering/LayerTable.h"

namespace layering {

// One message per file no layer holds and per include its layer may not use, naming the file and line, the include
// and the rule; empty when everything keeps to the table. Quoted includes are paths from the repository root (or,
// without a '/', from the including file's folder); <...> includes are checked when they are a library's of the
// table. Throws std::filesystem::filesystem_error when the tree cannot be read.
std::vector<std::string> checkIncludes(const LayerTable& table, const std::filesystem::path& root);

}  // namespace layering
