/*
 * Keeps a process-wide list of dialog template tables, each entered by a HeadlessDialogResources
 * object for its own lifetime and searched by module and template id.
 */
#include "platform/win32/WindowSystem.h"

#include <algorithm>

namespace headless {

namespace {

struct Registration {
  HMODULE module;
  const HeadlessDialogTemplate* templates;
  int count;
};

std::vector<Registration>& registrations() {
  // Built on first use, so registering objects with static storage can be constructed in any order
  // across source files.
  static std::vector<Registration> instance;
  return instance;
}

}  // namespace

const HeadlessDialogTemplate* findTemplate(HINSTANCE module, int id) {
  for (const Registration& registration : registrations()) {
    if (registration.module != module) {
      continue;
    }
    const HeadlessDialogTemplate* end = registration.templates + registration.count;
    const HeadlessDialogTemplate* found =
        std::find_if(registration.templates, end, [id](const HeadlessDialogTemplate& known) { return known.id == id; });
    if (found != end) {
      return found;
    }
  }
  return nullptr;
}

}  // namespace headless

using namespace headless;

HeadlessDialogResources::HeadlessDialogResources(const HeadlessDialogTemplate* templates, int count)
    : module_(moduleOfAddress(templates)), templates_(templates), count_(count) {
  Entry entry;
  // Only the pointer is kept, so the table must outlive this object. Its address also decides the
  // module, so it must lie in that module's own data.
  registrations().push_back(Registration{module_, templates_, count_});
}

HeadlessDialogResources::~HeadlessDialogResources() {
  Entry entry;
  std::vector<Registration>& all = registrations();
  all.erase(std::remove_if(all.begin(), all.end(),
                           [this](const Registration& known) { return known.templates == templates_; }),
            all.end());
}
