// layering_check <table> <repository root> <link lists>: holds every #include of the checked folders and every
// target's link list against the "who may use whom" table; prints each break of it and fails when there is one.
#include <fstream>
#include <iostream>
#include <sstream>

#include "layering/IncludeCheck.h"
#include "layering/LinkCheck.h"

namespace {

std::string readFile(const std::string& path) {
  std::ifstream file(path);
  if (!file) throw std::runtime_error("cannot read " + path);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: layering_check <table> <repository root> <link lists>\n";
    return 2;
  }
  try {
    const layering::LayerTable table = layering::LayerTable::parse(readFile(argv[1]));
    std::vector<std::string> messages = layering::checkIncludes(table, argv[2]);
    for (std::string& message : layering::checkLinks(table, readFile(argv[3]))) messages.push_back(message);
    for (const std::string& message : messages) std::cout << message << "\n";
    if (!messages.empty()) {
      std::cout << messages.size() << " use(s) against the layer table " << argv[1] << "\n";
      return 1;
    }
    std::cout << "Every include and link keeps to the layer table\n";
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "layering_check: " << e.what() << "\n";
    return 2;
  }
}
