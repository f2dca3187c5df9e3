#pragma once

#include <string>

namespace painter {

// What one drawn piece of a window shows.
enum class ItemKind {
  frame,      // the border of a top-level window
  caption,    // a top-level window's title bar; text = the title
  window,     // a dialog or any other plain window: its background
  groupBox,   // text = the label on its top edge
  button,     // a push button; checked = a default push button
  checkBox,   // text = the label; checked = its state
  comboBox,   // the closed box; text = the selected item, empty without selection
  edit,       // text = its content
  text,       // a static text; its lines are separated by "\n"
  trackBar,   // position within minimum..maximum
  scrollBar,  // a window's vertical scroll bar: position within minimum..maximum, page items shown
};

enum class TextAlign { left, centre, right };

// One piece of the picture: its rectangle in pixels, relative to the top-left corner of the painted window (right
// and bottom exclusive), and what it shows. Pieces come back to front: a child after its parent.
struct DrawnItem {
  ItemKind kind = ItemKind::window;
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  std::string text;
  TextAlign align = TextAlign::left;
  bool enabled = true;
  bool checked = false;
  int position = 0;
  int minimum = 0;
  int maximum = 0;
  int page = 0;

  int width() const { return right - left; }
  int height() const { return bottom - top; }
};

}  // namespace painter
