#pragma once
// The "who may use whom" table (Layers.txt): the layers and the folders they hold, the third-party libraries, and what
// each layer may use. A plain value; any thread.

#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace layering {

// A table text that cannot be read; the message names the line.
struct TableError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Layer {
  std::string name;
  std::vector<std::string> folders;  // folders or single files, relative to the repository root
  std::vector<std::string> targets;  // build targets that are this layer wherever they are defined
  std::set<std::string> uses;        // layers and libraries, besides itself and the standard library
  bool usesAnything = false;
};

struct Library {
  std::string name;
  std::vector<std::string> includePrefixes;
  std::vector<std::string> linkNames;
};

class LayerTable {
 public:
  // Throws TableError.
  static LayerTable parse(const std::string& text);

  // The folders whose every source file is checked.
  const std::vector<std::string>& checkedFolders() const { return checked_; }

  // The layer holding a file or folder (a path relative to the repository root, with '/'): the longest matching
  // folder wins. None when no layer holds it.
  const Layer* layerOfPath(const std::string& path) const;
  // The layer a build target is: named in the table, else the one holding the folder it is defined in.
  const Layer* layerOfTarget(const std::string& target, const std::string& folder) const;
  // The library of a <...> include (the longest prefix wins); none for the standard library and the system's.
  const Library* libraryOfInclude(const std::string& include) const;
  const Library* libraryOfLink(const std::string& linkName) const;

  // Whether `user` may use the layer or library called `used`: itself, the standard library, what it lists.
  static bool mayUse(const Layer& user, const std::string& used);
  // "platform/rx, boost" or "the standard library only", for messages.
  static std::string describeUses(const Layer& layer);

 private:
  std::vector<std::string> checked_;
  std::vector<Layer> layers_;
  std::vector<Library> libraries_;
};

}  // namespace layering
