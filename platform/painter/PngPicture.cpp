/*
 * Paints a list of DrawnItem rectangles onto an in-memory cairo image and saves it as a PNG.
 * writePngPicture creates the surface and context, wraps the context in a Canvas, fills the
 * background and passes each item to draw, which picks a painter by the item's kind. Items are
 * painted in list order, so a later one covers an earlier one. The painters share one cairo
 * context and rely on the font and the one-pixel line width that Canvas's constructor sets, so a
 * painter that changes the width puts it back.
 */
#include "platform/painter/PngPicture.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <memory>
#include <sstream>
#include <stdexcept>

namespace painter {

namespace {

// Channels run from 0.0 to 1.0, as cairo_set_source_rgb takes them: the 0.94 of `face` is about
// 240 of 255.
struct Colour {
  double red;
  double green;
  double blue;
};

// The classic system colours (GetSysColor's defaults).
constexpr Colour face{0.94, 0.94, 0.94};        // dialogs and buttons
constexpr Colour fieldFace{1.0, 1.0, 1.0};      // edits and combo boxes
constexpr Colour textColour{0.0, 0.0, 0.0};
constexpr Colour greyText{0.43, 0.43, 0.43};    // disabled controls
constexpr Colour light{1.0, 1.0, 1.0};          // raised edges, lit side
constexpr Colour shadow{0.63, 0.63, 0.63};      // raised edges, shaded side
constexpr Colour darkShadow{0.41, 0.41, 0.41};
constexpr Colour activeCaption{0.6, 0.71, 0.82};
constexpr Colour scrollTrack{0.9, 0.9, 0.9};

// Debian's fonts-dejavu-core. Loaded from its file rather than looked up, so that no font configuration is involved.
constexpr const char* fontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr double fontPixels = 10.0;  // as wide as the 8-point dialog font at 96 DPI
constexpr int checkBoxSize = 13;
constexpr int checkBoxTextGap = 4;
// Odd, which gives the thumb a middle pixel with five on either side.
constexpr int thumbWidth = 11;
// Also the width of the combo box's drop-down button.
constexpr int arrowHeight = 17;

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
using Context = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;

// The one font of every picture, loaded on first use and kept for the life of the process.
cairo_font_face_t* dialogFont() {
  struct Font {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    cairo_font_face_t* cairoFace = nullptr;
    Font() {
      if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, fontFile, 0, &face) != 0) {
        return;
      }
      // The cairo face keeps using `face` without owning it, so neither `face` nor `library` may
      // be released while it lives.
      cairoFace = cairo_ft_font_face_create_for_ft_face(face, 0);
    }
  };
  // Built once, even when threads race for it. A failed load is kept too: cairoFace stays null,
  // and this and every later call throws without trying again.
  static const Font font;
  if (font.cairoFace == nullptr || cairo_font_face_status(font.cairoFace) != CAIRO_STATUS_SUCCESS) {
    throw std::runtime_error(std::string("cannot load the font ") + fontFile + " (Debian: fonts-dejavu-core)");
  }
  return font.cairoFace;
}

// Borrows the context, which must outlive it. Right and bottom edges are exclusive: fill(0, 0, 10,
// 5, ...) covers columns 0 to 9 and rows 0 to 4.
class Canvas {
public:
  explicit Canvas(cairo_t* cr) : cr(cr) {
    cairo_set_font_face(cr, dialogFont());
    cairo_set_font_size(cr, fontPixels);
    cairo_set_line_width(cr, 1.0);
  }

  void fill(int left, int top, int right, int bottom, Colour colour) {
    setColour(colour);
    cairo_rectangle(cr, left, top, right - left, bottom - top);
    cairo_fill(cr);
  }

  // A one-pixel outline just inside the rectangle.
  void outline(int left, int top, int right, int bottom, Colour colour) {
    setColour(colour);
    // A stroke is centred on its path, so the half pixel puts it exactly over one column or row:
    // from 0 to 10 the path runs from 0.5 to 9.5 and fills columns 0 and 9.
    cairo_rectangle(cr, left + 0.5, top + 0.5, right - left - 1, bottom - top - 1);
    cairo_stroke(cr);
  }

  // Lit top-left and shaded bottom-right edges: raised, or sunken when swapped.
  void edges(int left, int top, int right, int bottom, Colour topLeft, Colour bottomRight) {
    setColour(topLeft);
    line(left, bottom - 1, left, top);
    line(left, top, right - 1, top);
    setColour(bottomRight);
    line(right - 1, top, right - 1, bottom - 1);
    line(right - 1, bottom - 1, left, bottom - 1);
  }

  // Takes pixel indexes and shifts them to pixel centres, so that a straight line does not smear
  // over two rows or columns. Hence the right - 1 and bottom - 1 in edges: the last column and row
  // inside.
  void line(double x1, double y1, double x2, double y2) {
    cairo_move_to(cr, x1 + 0.5, y1 + 0.5);
    cairo_line_to(cr, x2 + 0.5, y2 + 0.5);
    cairo_stroke(cr);
  }

  // The advance rather than the extent of the ink, so spaces at the ends count too.
  double textWidth(const std::string& text) {
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    return extents.x_advance;
  }

  // Lines of `text` (split at "\n", "\r" dropped), each wrapped at word gaps to fit `width` when `wrap` is set.
  std::vector<std::string> lines(const std::string& text, int width, bool wrap) {
    // Empty text gives no lines at all, but an empty paragraph between two others gives one empty
    // line and so keeps its height.
    std::vector<std::string> result;
    std::istringstream paragraphs(text);
    for (std::string paragraph; std::getline(paragraphs, paragraph);) {
      paragraph.erase(std::remove(paragraph.begin(), paragraph.end(), '\r'), paragraph.end());
      if (!wrap) {
        result.push_back(paragraph);
        continue;
      }
      std::istringstream words(paragraph);
      std::string current;
      for (std::string word; words >> word;) {
        const std::string candidate = current.empty() ? word : current + " " + word;
        // With a width of 60, if "Open file" measures 50 and "Open file now" 75, the line breaks
        // before "now". A word wider than `width` gets a line to itself; without the empty test,
        // an empty line would be pushed before it.
        if (!current.empty() && textWidth(candidate) > width) {
          result.push_back(current);
          current = word;
        } else {
          current = candidate;
        }
      }
      result.push_back(current);
    }
    return result;
  }

  // Text inside the box, clipped to it; vertically centred when `middle` is set, else from the top.
  void text(const DrawnItem& box, const std::string& text, int left, int right, bool wrap, bool middle, Colour colour) {
    // Save and restore confine the clip and the colour to this call; otherwise all later drawing
    // would stay clipped to this box. `left` and `right` only place the lines and set the wrap
    // width.
    cairo_save(cr);
    cairo_rectangle(cr, box.left, box.top, box.width(), box.height());
    cairo_clip(cr);
    setColour(colour);
    cairo_font_extents_t font;
    cairo_font_extents(cr, &font);
    const std::vector<std::string> shown = lines(text, right - left, wrap);
    const double lineHeight = std::max(font.height, fontPixels + 2);
    // One 12-pixel line in a 20-pixel box starts 4 pixels down. A block taller than the box starts
    // above it and is clipped at both ends.
    double y = middle ? box.top + (box.height() - lineHeight * static_cast<double>(shown.size())) / 2 : box.top;
    for (const std::string& line : shown) {
      double x = left;
      if (box.align == TextAlign::centre) {
        x = left + (right - left - textWidth(line)) / 2;
      } else if (box.align == TextAlign::right) {
        x = right - textWidth(line);
      }
      // cairo places text by its baseline, hence the ascent; any height the line has beyond the
      // font's is split evenly above and below.
      cairo_move_to(cr, x, y + font.ascent + (lineHeight - font.height) / 2);
      cairo_show_text(cr, line.c_str());
      y += lineHeight;
    }
    cairo_restore(cr);
  }

  void setColour(Colour colour) { cairo_set_source_rgb(cr, colour.red, colour.green, colour.blue); }

  cairo_t* cr;
};

Colour labelColour(const DrawnItem& item) {
  return item.enabled ? textColour : greyText;
}

void drawFrame(Canvas& canvas, const DrawnItem& item) {
  canvas.fill(item.left, item.top, item.right, item.bottom, face);
  canvas.outline(item.left, item.top, item.right, item.bottom, darkShadow);
  canvas.edges(item.left + 1, item.top + 1, item.right - 1, item.bottom - 1, light, shadow);
}

void drawCaption(Canvas& canvas, const DrawnItem& item) {
  canvas.fill(item.left, item.top, item.right, item.bottom, activeCaption);
  // A copy, because text reads the alignment from the box it is given.
  DrawnItem box = item;
  box.align = TextAlign::left;
  canvas.text(box, item.text, item.left + 6, item.right - 6, false, true, textColour);
}

void drawGroupBox(Canvas& canvas, const DrawnItem& item) {
  // The frame runs through the middle of the label's line; the label sits on it with the face behind it.
  const int lineY = item.top + static_cast<int>(fontPixels / 2);
  canvas.outline(item.left, lineY, item.right, item.bottom, shadow);
  // Without this return, an empty label would still cut a four-pixel gap into the frame.
  if (item.text.empty()) {
    return;
  }
  const int labelLeft = item.left + 8;
  // Leaves two pixels on either side of the text: a label 40 pixels wide gets a gap of 44, which
  // ends at least 8 pixels before the right edge.
  const int labelRight = std::min(item.right - 8, labelLeft + static_cast<int>(canvas.textWidth(item.text)) + 4);
  // Must come after the outline, since it wipes out the piece of the line behind the label.
  canvas.fill(labelLeft, item.top, labelRight, lineY + 2, face);
  DrawnItem label = item;
  label.bottom = std::min(item.bottom, item.top + static_cast<int>(fontPixels) + 3);
  canvas.text(label, item.text, labelLeft + 2, labelRight, false, false, labelColour(item));
}

void drawButton(Canvas& canvas, const DrawnItem& item) {
  canvas.fill(item.left, item.top, item.right, item.bottom, face);
  if (item.checked) {  // the default button's extra outline
    canvas.outline(item.left, item.top, item.right, item.bottom, textColour);
    // One pixel further in, as the outline has taken the outermost one.
    canvas.edges(item.left + 1, item.top + 1, item.right - 1, item.bottom - 1, light, darkShadow);
  } else {
    canvas.edges(item.left, item.top, item.right, item.bottom, light, darkShadow);
  }
  DrawnItem box = item;
  box.align = TextAlign::centre;
  canvas.text(box, item.text, item.left + 3, item.right - 3, false, true, labelColour(item));
}

void drawCheckBox(Canvas& canvas, const DrawnItem& item) {
  // Centres the box in the item's height: in 20 pixels it starts 3 below the top.
  const int top = item.top + (item.height() - checkBoxSize) / 2;
  const int left = item.left;
  canvas.fill(left, top, left + checkBoxSize, top + checkBoxSize, item.enabled ? fieldFace : face);
  canvas.edges(left, top, left + checkBoxSize, top + checkBoxSize, shadow, light);
  canvas.outline(left + 1, top + 1, left + checkBoxSize - 1, top + checkBoxSize - 1, darkShadow);
  if (item.checked) {
    canvas.setColour(labelColour(item));
    cairo_set_line_width(canvas.cr, 2.0);
    cairo_move_to(canvas.cr, left + 3, top + 6.5);
    cairo_line_to(canvas.cr, left + 5.5, top + 9);
    cairo_line_to(canvas.cr, left + 10, top + 3.5);
    cairo_stroke(canvas.cr);
    // Lines, outlines and edges drawn later count on this width.
    cairo_set_line_width(canvas.cr, 1.0);
  }
  canvas.text(item, item.text, left + checkBoxSize + checkBoxTextGap, item.right, false, true, labelColour(item));
}

// The sunken border is two pixels deep, so what is drawn inside, such as the combo box's button,
// starts two pixels in.
void drawField(Canvas& canvas, const DrawnItem& item) {
  canvas.fill(item.left, item.top, item.right, item.bottom, item.enabled ? fieldFace : face);
  canvas.edges(item.left, item.top, item.right, item.bottom, shadow, light);
  canvas.edges(item.left + 1, item.top + 1, item.right - 1, item.bottom - 1, darkShadow, face);
}

void drawComboBox(Canvas& canvas, const DrawnItem& item) {
  drawField(canvas, item);
  // For an item from 0 to 100 the button spans 81 to 98, just inside the border.
  const int buttonLeft = item.right - 2 - arrowHeight;
  canvas.fill(buttonLeft, item.top + 2, item.right - 2, item.bottom - 2, face);
  canvas.edges(buttonLeft, item.top + 2, item.right - 2, item.bottom - 2, light, darkShadow);
  const double middleX = buttonLeft + arrowHeight / 2.0;
  const double middleY = item.top + item.height() / 2.0;
  canvas.setColour(labelColour(item));
  cairo_move_to(canvas.cr, middleX - 4, middleY - 2);
  cairo_line_to(canvas.cr, middleX + 4, middleY - 2);
  cairo_line_to(canvas.cr, middleX, middleY + 2);
  cairo_close_path(canvas.cr);
  cairo_fill(canvas.cr);
  canvas.text(item, item.text, item.left + 4, buttonLeft - 2, false, true, labelColour(item));
}

void drawEdit(Canvas& canvas, const DrawnItem& item) {
  drawField(canvas, item);
  canvas.text(item, item.text, item.left + 4, item.right - 4, false, true, labelColour(item));
}

// The only painter that asks for wrapping; its lines start at the top of the item.
void drawText(Canvas& canvas, const DrawnItem& item) {
  canvas.text(item, item.text, item.left, item.right, true, false, labelColour(item));
}

// Where a track bar's thumb or a scroll bar's box starts along `length` pixels, `size` pixels long.
double offsetOf(const DrawnItem& item, int length, int size) {
  // The last reachable position lies page - 1 below the maximum: from 0 to 99 with a page of 25,
  // the range is 75. Position 75 with a length of 200 and a size of 50 then gives 150, so the box
  // ends exactly where the track does.
  const int range = item.maximum - item.minimum - std::max(item.page - 1, 0);
  // Nothing to scroll or no room to move: stay at the start. This also keeps the division below
  // from dividing by zero.
  if (range <= 0 || length <= size) {
    return 0.0;
  }
  // A position outside the range is drawn at the nearer end.
  const int position = std::min(std::max(item.position, item.minimum), item.minimum + range);
  return static_cast<double>(position - item.minimum) / range * (length - size);
}

void drawTrackBar(Canvas& canvas, const DrawnItem& item) {
  const int middleY = item.top + item.height() / 2;
  const int channelLeft = item.left + 8;
  const int channelRight = item.right - 8;
  canvas.fill(channelLeft, middleY - 2, channelRight, middleY + 2, fieldFace);
  canvas.edges(channelLeft, middleY - 2, channelRight, middleY + 2, shadow, light);
  // The added thumbWidth cancels the size that offsetOf subtracts, so the thumb's middle travels
  // the whole channel: over 100 pixels the offset runs from 0 to 100.
  const int thumbLeft = channelLeft - thumbWidth / 2 +
                        static_cast<int>(offsetOf(item, channelRight - channelLeft + thumbWidth, thumbWidth));
  const int thumbTop = std::max(item.top, middleY - 10);
  const int thumbBottom = std::min(item.bottom, middleY + 10);
  canvas.fill(thumbLeft, thumbTop, thumbLeft + thumbWidth, thumbBottom, face);
  canvas.edges(thumbLeft, thumbTop, thumbLeft + thumbWidth, thumbBottom, light, darkShadow);
}

void drawScrollBar(Canvas& canvas, const DrawnItem& item) {
  canvas.fill(item.left, item.top, item.right, item.bottom, scrollTrack);
  // On a short bar the arrows share the height instead of overlapping: 20 pixels give 10 each and
  // leave no track.
  const int arrow = std::min(arrowHeight, item.height() / 2);
  for (int top : {item.top, item.bottom - arrow}) {
    canvas.fill(item.left, top, item.right, top + arrow, face);
    canvas.edges(item.left, top, item.right, top + arrow, light, darkShadow);
  }
  const int track = item.height() - 2 * arrow;
  const int items = item.maximum - item.minimum + 1;
  // The box takes the page's share of the track, but at least 8 pixels: 25 of 100 items on 200
  // pixels give 50. Multiplying before dividing keeps the integer share from dropping to 0. A
  // range without items fills the track.
  const int boxLength = items > 0 ? std::max(8, track * std::min(std::max(item.page, 1), items) / items) : track;
  const int boxTop = item.top + arrow + static_cast<int>(offsetOf(item, track, boxLength));
  canvas.fill(item.left, boxTop, item.right, boxTop + boxLength, face);
  canvas.edges(item.left, boxTop, item.right, boxTop + boxLength, light, darkShadow);
}

// A kind without a case draws nothing.
void draw(Canvas& canvas, const DrawnItem& item) {
  switch (item.kind) {
    case ItemKind::frame: return drawFrame(canvas, item);
    case ItemKind::caption: return drawCaption(canvas, item);
    case ItemKind::window: return canvas.fill(item.left, item.top, item.right, item.bottom, face);
    case ItemKind::groupBox: return drawGroupBox(canvas, item);
    case ItemKind::button: return drawButton(canvas, item);
    case ItemKind::checkBox: return drawCheckBox(canvas, item);
    case ItemKind::comboBox: return drawComboBox(canvas, item);
    case ItemKind::edit: return drawEdit(canvas, item);
    case ItemKind::text: return drawText(canvas, item);
    case ItemKind::trackBar: return drawTrackBar(canvas, item);
    case ItemKind::scrollBar: return drawScrollBar(canvas, item);
  }
}

}  // namespace

void writePngPicture(const std::vector<DrawnItem>& items, int width, int height, const std::string& path) {
  // At least one pixel each way, so an empty size still makes a picture.
  Surface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, std::max(width, 1), std::max(height, 1)),
                  cairo_surface_destroy);
  Context context(cairo_create(surface.get()), cairo_destroy);
  // cairo reports failure through a status, not a null pointer. A surface that could not be made
  // puts its context into an error state, so this one check covers both.
  if (cairo_status(context.get()) != CAIRO_STATUS_SUCCESS) {
    throw std::runtime_error("cannot make a picture of " + std::to_string(width) + " x " + std::to_string(height));
  }
  Canvas canvas(context.get());
  // The surface starts out black; this is what shows wherever no item paints.
  canvas.fill(0, 0, width, height, face);
  for (const DrawnItem& item : items) {
    draw(canvas, item);
  }
  cairo_surface_flush(surface.get());
  if (cairo_surface_write_to_png(surface.get(), path.c_str()) != CAIRO_STATUS_SUCCESS) {
    throw std::runtime_error("cannot write the picture to " + path);
  }
}

}  // namespace painter
