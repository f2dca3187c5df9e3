#pragma once
// Reading what a user sees, as the user driver of both forms of the test controls does (the headless Win32's and the
// Windows one over the system's own Win32): included by "platform/win32/headless.h" in either form.

#include "platform/win32/win32.h"

#include <string>
#include <vector>

// Finding windows. Dialogs are known by the template they were made from: the headless Win32 remembers it; on Windows
// a hook on every thread that uses these functions (and on the program's first thread from its start) matches each
// new dialog, when it gets WM_INITDIALOG, against the dialog templates of the module it was made from (its controls'
// ids in order and its size).
int Headless_TemplateId(HWND dialog);
// Live dialogs made from the template, oldest first; with parentOrOwner set, only those with that parent or owner.
std::vector<HWND> Headless_Dialogs(int templateId, HWND parentOrOwner = nullptr);

// What a user sees. Rectangles are in screen pixels.
struct HeadlessWindow {
  HWND handle;
  HWND parent;  // the parent of a child, the owner of a top-level window
  int depth;    // 0 for the window the walk started at
  std::string className;
  int id;
  DWORD style;
  DWORD exStyle;
  std::string text;
  RECT windowRect;
  RECT clientRect;
  bool visible;  // shown, and all its ancestors shown
  bool enabled;  // enabled, and all its ancestors enabled: a user can reach it
};
// The window and its descendants, parents before children, siblings in z-order (template order unless moved); a
// combo box's own parts are not walked into.
std::vector<HeadlessWindow> Headless_Walk(HWND window);
HeadlessWindow Headless_Describe(HWND window);

std::string Headless_Text(HWND window);
int Headless_CheckState(HWND button);

struct HeadlessComboItem {
  std::string text;
  LPARAM data;
};
struct HeadlessComboBox {
  std::vector<HeadlessComboItem> items;
  int selection;  // -1: none
  bool droppedDown;
};
HeadlessComboBox Headless_ComboBox(HWND comboBox);

struct HeadlessTrackBar {
  int min;
  int max;
  int position;
};
HeadlessTrackBar Headless_TrackBar(HWND trackBar);

struct HeadlessScrollBar {
  int min;
  int max;
  UINT page;
  int position;
  int trackPosition;
  bool shown;
};
HeadlessScrollBar Headless_ScrollBar(HWND window, int bar = SB_VERT);
