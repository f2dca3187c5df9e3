/*
 * Reads and writes settings in ini files, holding no cache between calls. A read loads the file as
 * lines, finds the section, then the key in it, and copies the value into the caller's buffer, or
 * the default when the lookup fails. A write loads the same lines, changes, adds or removes one
 * key or drops a section, and writes the whole file back, so comments and unrelated lines survive.
 * Both run under one mutex from load to finish, which covers the threads of this process but not
 * other programs.
 */
#include "platform/win32/win32.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

namespace {

// Windows writes its ini files with CR LF line ends; we read either.
const char* const lineEnd = "\r\n";

// Reads and writes of one process go one at a time, so that two writers never lose each other's change.
std::mutex& filesMutex() {
  static std::mutex mutex;
  return mutex;
}

std::string trimmed(const std::string& text) {
  const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
  const auto begin = std::find_if_not(text.begin(), text.end(), isBlank);
  // The backward search stops at begin, so text made only of blanks gives an empty string and not
  // a reversed range.
  const auto end = std::find_if_not(text.rbegin(), std::string::const_reverse_iterator(begin), isBlank).base();
  return std::string(begin, end);
}

bool equalIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
         });
}

std::vector<std::string> readLines(const char* fileName) {
  std::vector<std::string> lines;
  // A file that cannot be opened simply gives no lines: reads then fall back to the default, and a
  // write starts a new file.
  std::ifstream file(fileName, std::ios::binary);
  std::string line;
  while (std::getline(file, line)) {
    // getline removes just the LF, so the CR of a Windows line end is taken off here; left in
    // place, it would end up in the values.
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    lines.push_back(line);
  }
  return lines;
}

bool writeLines(const char* fileName, const std::vector<std::string>& lines) {
  std::ofstream file(fileName, std::ios::binary | std::ios::trunc);
  for (const std::string& line : lines) {
    file << line << lineEnd;
  }
  // Buffered output can still fail when it reaches the disk, so it is flushed before the stream's
  // state is turned into the result.
  file.flush();
  return static_cast<bool>(file);
}

// The name of a "[section]" line, or false when the line is no section header.
bool sectionNameOf(const std::string& line, std::string& name) {
  const std::string text = trimmed(line);
  const auto close = text.find(']');
  if (text.empty() || text[0] != '[' || close == std::string::npos) {
    return false;
  }
  // For "[ Main ]" the bracket is found at 7, so the 6 characters from 1 on, " Main ", are trimmed
  // to "Main". Text after the bracket is ignored.
  name = trimmed(text.substr(1, close - 1));
  return true;
}

// The first equals sign divides the line, so "path=a=b" has the key "path" and the value "a=b". A
// line without one matches no key.
bool isKeyLine(const std::string& line, const std::string& key) {
  const auto equals = line.find('=');
  return equals != std::string::npos && equalIgnoringCase(trimmed(line.substr(0, equals)), key);
}

std::string valueOf(const std::string& line) {
  std::string value = trimmed(line.substr(line.find('=') + 1));
  // One pair of matching quotes is dropped after trimming, which lets a value keep blanks at its
  // ends: x = " a " gives a with a blank on both sides. The size test keeps a lone quote from
  // counting as a pair.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  return value;
}

// The lines [first, end) of a section: first is its header line; end is the next header or the end of the file.
struct SectionSpan {
  std::size_t first;
  std::size_t end;
};

// The first section with the name wins, ignoring case; a later one of the same name is neither
// read nor changed.
bool findSection(const std::vector<std::string>& lines, const std::string& section, SectionSpan& span) {
  std::string name;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (sectionNameOf(lines[i], name) && equalIgnoringCase(name, section)) {
      span.first = i;
      span.end = i + 1;
      while (span.end < lines.size() && !sectionNameOf(lines[span.end], name)) {
        ++span.end;
      }
      return true;
    }
  }
  return false;
}

// Returns the number of lines as "not found". That cannot be mistaken for a match, because a match
// lies before span.end, which is at most that number.
std::size_t findKey(const std::vector<std::string>& lines, const SectionSpan& span, const std::string& key) {
  for (std::size_t i = span.first + 1; i < span.end; ++i) {
    if (isKeyLine(lines[i], key)) {
      return i;
    }
  }
  return lines.size();
}

bool lookUp(const char* section, const char* key, const char* fileName, std::string& value) {
  const std::vector<std::string> lines = readLines(fileName);
  SectionSpan span{};
  if (!findSection(lines, section, span)) {
    return false;
  }
  const std::size_t line = findKey(lines, span, key);
  if (line == lines.size()) {
    return false;
  }
  value = valueOf(lines[line]);
  return true;
}

// A null value means delete the key. Deleting from a missing section or a missing key leaves the
// lines alone, whereas a real value creates whatever is missing.
void setKey(std::vector<std::string>& lines, const std::string& section, const std::string& key,
            const char* value) {
  SectionSpan span{};
  if (!findSection(lines, section, span)) {
    if (value == nullptr) {
      return;
    }
    lines.push_back("[" + section + "]");
    // The new section spans only its header line, so the key search below finds nothing and the
    // key is inserted right after the header.
    span = SectionSpan{lines.size() - 1, lines.size()};
  }
  const std::size_t line = findKey(lines, span, key);
  if (line != lines.size()) {
    if (value == nullptr) {
      lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(line));
    } else {
      // The key keeps the spelling it has in the file.
      lines[line] = trimmed(lines[line].substr(0, lines[line].find('='))) + "=" + value;
    }
    return;
  }
  if (value == nullptr) {
    return;
  }
  // A new key goes after the section's last non-blank line, so blank separator lines stay between sections.
  std::size_t insertAt = span.end;
  // With the header at 0, "a=1" at 1, a blank line at 2 and the next header at 3, insertAt goes
  // from 3 to 2. The lower bound keeps the key below its own header.
  while (insertAt > span.first + 1 && trimmed(lines[insertAt - 1]).empty()) {
    --insertAt;
  }
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insertAt), key + "=" + value);
}

void removeSection(std::vector<std::string>& lines, const std::string& section) {
  SectionSpan span{};
  if (findSection(lines, section, span)) {
    // The range runs up to the next header, so comments and blank lines at the end of the section
    // go with it.
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(span.first),
                lines.begin() + static_cast<std::ptrdiff_t>(span.end));
  }
}

}  // namespace

DWORD GetPrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault, LPSTR lpReturnedString,
                               DWORD nSize, LPCSTR lpFileName) {
  if (lpReturnedString == nullptr || nSize == 0) {
    return 0;
  }
  std::string value;
  if (lpAppName != nullptr && lpKeyName != nullptr && lpFileName != nullptr) {
    std::lock_guard<std::mutex> lock(filesMutex());
    if (!lookUp(lpAppName, lpKeyName, lpFileName, value)) {
      value = trimmed(lpDefault == nullptr ? "" : lpDefault);
    }
  }
  const std::size_t copied = std::min<std::size_t>(value.size(), nSize - 1);
  std::memcpy(lpReturnedString, value.data(), copied);
  lpReturnedString[copied] = '\0';
  return static_cast<DWORD>(copied);
}

BOOL WritePrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString, LPCSTR lpFileName) {
  if (lpAppName == nullptr || lpFileName == nullptr) {
    return FALSE;
  }
  std::lock_guard<std::mutex> lock(filesMutex());
  // The load belongs under the same lock as the write; otherwise a second writer could change the
  // file in between and have its change overwritten.
  std::vector<std::string> lines = readLines(lpFileName);
  if (lpKeyName == nullptr) {
    removeSection(lines, lpAppName);
  } else {
    setKey(lines, lpAppName, lpKeyName, lpString);
  }
  return writeLines(lpFileName, lines) ? TRUE : FALSE;
}
