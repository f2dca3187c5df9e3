#include "platform/win32/rcgen/TableWriter.h"

#include <cstdio>
#include <sstream>

namespace rcgen {

namespace {

// A C string literal of the bytes; anything but plain printable characters goes as a three-digit octal escape,
// so no escape can run into the characters after it.
std::string literal(const std::string& bytes) {
  std::string result = "\"";
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7f && c != '"' && c != '\\' && c != '?') {
      result += c;
    } else {
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\%03o", byte);
      result += escape;
    }
  }
  return result + "\"";
}

std::string hex(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08Xu", value);
  return text;
}

void writeControls(std::ostringstream& out, const DialogResource& dialog) {
  if (dialog.controls.empty()) {
    return;
  }
  out << "const HeadlessDialogControl dialog" << dialog.id << "Controls[] = {\n";
  for (const ControlResource& control : dialog.controls) {
    out << "    {" << literal(control.className) << ", " << literal(control.text) << ", " << control.id << ", "
        << hex(control.style) << ", " << hex(control.exStyle) << ", " << control.x << ", " << control.y << ", "
        << control.cx << ", " << control.cy << "},\n";
  }
  out << "};\n\n";
}

}  // namespace

std::string tableSource(const std::vector<DialogResource>& dialogs, const std::string& scriptName) {
  std::ostringstream out;
  out << "// The dialogs of " << scriptName << ", made by the build's resource compiler. Do not edit.\n"
      << "#include \"platform/win32/resources.h\"\n\n"
      << "namespace {\n\n";
  for (const DialogResource& dialog : dialogs) {
    writeControls(out, dialog);
  }
  out << "const HeadlessDialogTemplate dialogs[] = {\n";
  for (const DialogResource& dialog : dialogs) {
    out << "    {" << dialog.id << ", " << hex(dialog.style) << ", " << hex(dialog.exStyle) << ", " << dialog.x
        << ", " << dialog.y << ", " << dialog.cx << ", " << dialog.cy << ", " << literal(dialog.caption) << ", "
        << dialog.fontSize << ", " << literal(dialog.fontName) << ", "
        << (dialog.controls.empty() ? std::string("nullptr") : "dialog" + std::to_string(dialog.id) + "Controls")
        << ", " << dialog.controls.size() << "},\n";
  }
  if (dialogs.empty()) {
    out << "    {0, 0, 0, 0, 0, 0, 0, \"\", 0, \"\", nullptr, 0},\n";
  }
  out << "};\n\n"
      << "const HeadlessDialogResources registration(dialogs, " << dialogs.size() << ");\n\n"
      << "}  // namespace\n";
  return out.str();
}

}  // namespace rcgen
