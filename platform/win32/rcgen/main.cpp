// The build's resource compiler for the headless Win32: reads a resource script and writes the C++ table of its
// dialogs (and, when asked, a make-style list of the files it read).
//   rcgen <script.rc> <output.cpp> [--depfile <file>] [-I <folder>]...

#include "platform/win32/rcgen/TableWriter.h"

#include <filesystem>
#include <fstream>
#include <iostream>

namespace {

struct Arguments {
  std::string script;
  std::string output;
  std::string depfile;
  std::vector<std::string> includeFolders;
};

Arguments parse(int argc, char** argv) {
  Arguments arguments;
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if ((argument == "--depfile" || argument == "-I") && i + 1 < argc) {
      (argument == "-I" ? arguments.includeFolders.emplace_back() : arguments.depfile) = argv[++i];
    } else {
      positional.push_back(argument);
    }
  }
  if (positional.size() != 2) {
    throw std::runtime_error("usage: rcgen <script.rc> <output.cpp> [--depfile <file>] [-I <folder>]...");
  }
  arguments.script = positional[0];
  arguments.output = positional[1];
  return arguments;
}

// Written only when it changes, so that an unchanged table does not rebuild what uses it.
void write(const std::string& path, const std::string& content) {
  std::ifstream existing(path, std::ios::binary);
  const std::string before((std::istreambuf_iterator<char>(existing)), std::istreambuf_iterator<char>());
  if (existing && before == content) {
    return;
  }
  std::ofstream out(path, std::ios::binary);
  out << content;
  if (!out) {
    throw std::runtime_error("cannot write " + path);
  }
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const Arguments arguments = parse(argc, argv);
    rcgen::Symbols symbols;
    rcgen::Preprocessor preprocessor(symbols, arguments.includeFolders);
    const std::vector<rcgen::Line> lines = preprocessor.run(arguments.script);
    const std::vector<rcgen::DialogResource> dialogs = rcgen::readDialogs(lines, symbols);
    write(arguments.output,
          rcgen::tableSource(dialogs, std::filesystem::path(arguments.script).filename().string()));
    if (!arguments.depfile.empty()) {
      std::string rule = arguments.output + ":";
      for (const std::string& file : preprocessor.filesRead()) {
        rule += " " + std::filesystem::absolute(file).string();
      }
      write(arguments.depfile, rule + "\n");
    }
    return 0;
  } catch (const std::exception& failure) {
    std::cerr << "rcgen: " << failure.what() << "\n";
    return 1;
  }
}
