#pragma once
// Dialog templates compiled into a module. The resource compiler of this build (rcgen/, run by the CMake function
// tessaron_dialog_resources) turns a resource script into a table of these and a registration object, so that
// CreateDialogParamA(thatModule, MAKEINTRESOURCE(id), ...) finds them. Nothing else includes this header.

#include "platform/win32/win32.h"

// One control line of a template; sizes in dialog units, the style as the script gives it (with the defaults a
// resource compiler adds).
struct HeadlessDialogControl {
  const char* className;
  const char* text;
  int id;
  DWORD style;
  DWORD exStyle;
  short x;
  short y;
  short cx;
  short cy;
};

struct HeadlessDialogTemplate {
  int id;
  DWORD style;
  DWORD exStyle;
  short x;
  short y;
  short cx;
  short cy;
  const char* caption;
  WORD fontSize;
  const char* fontName;
  const HeadlessDialogControl* controls;
  int controlCount;
};

// Registers the templates under the module that holds them (found from their address) for the lifetime of the
// object: a module that is unloaded takes its templates along.
class HeadlessDialogResources {
 public:
  HeadlessDialogResources(const HeadlessDialogTemplate* templates, int count);
  ~HeadlessDialogResources();
  HeadlessDialogResources(const HeadlessDialogResources&) = delete;
  HeadlessDialogResources& operator=(const HeadlessDialogResources&) = delete;

 private:
  HMODULE module_;
  const HeadlessDialogTemplate* templates_;
  int count_;
};
