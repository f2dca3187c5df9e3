// The Windows painter: the window as Windows drew it, its pixels copied from the window's device context into a
// 24-bit BMP file (Windows has no PNG writer; scripts/screenshots converts the files). Only writeWindowPicture is
// offered here: the drawn items are the headless painter's.
#include "platform/painter/WindowPicture.h"

#include <fstream>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace painter {

namespace {

struct Pixels {
  int width;
  int height;
  std::vector<unsigned char> rows;  // bottom-up, each row padded to four bytes, as a BMP file holds them
};

Pixels copyPixels(HWND window) {
  RECT frame;
  GetWindowRect(window, &frame);
  Pixels pixels{frame.right - frame.left, frame.bottom - frame.top, {}};
  const int stride = (pixels.width * 3 + 3) & ~3;
  pixels.rows.resize(static_cast<std::size_t>(stride) * pixels.height);

  HDC windowDc = GetWindowDC(window);
  HDC memoryDc = CreateCompatibleDC(windowDc);
  HBITMAP bitmap = CreateCompatibleBitmap(windowDc, pixels.width, pixels.height);
  HGDIOBJ previous = SelectObject(memoryDc, bitmap);
  const BOOL copied = BitBlt(memoryDc, 0, 0, pixels.width, pixels.height, windowDc, 0, 0, SRCCOPY);
  SelectObject(memoryDc, previous);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = pixels.width;
  info.bmiHeader.biHeight = pixels.height;  // positive: bottom-up rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  const int lines = GetDIBits(memoryDc, bitmap, 0, pixels.height, pixels.rows.data(), &info, DIB_RGB_COLORS);
  DeleteObject(bitmap);
  DeleteDC(memoryDc);
  ReleaseDC(window, windowDc);
  if (!copied || lines != pixels.height) throw std::runtime_error("the window's pixels cannot be copied");
  return pixels;
}

template <class T>
void put(std::ofstream& file, T value) {
  file.write(reinterpret_cast<const char*>(&value), sizeof value);
}

void writeBmp(const Pixels& pixels, const std::string& path) {
  std::ofstream file(path, std::ios::binary);
  const std::uint32_t headers = 14 + 40;
  put<std::uint16_t>(file, 0x4D42);  // "BM"
  put<std::uint32_t>(file, headers + static_cast<std::uint32_t>(pixels.rows.size()));
  put<std::uint32_t>(file, 0);
  put<std::uint32_t>(file, headers);
  put<std::uint32_t>(file, 40);
  put<std::int32_t>(file, pixels.width);
  put<std::int32_t>(file, pixels.height);
  put<std::uint16_t>(file, 1);
  put<std::uint16_t>(file, 24);
  for (int i = 0; i < 6; ++i) put<std::uint32_t>(file, 0);  // no compression, default sizes and colours
  file.write(reinterpret_cast<const char*>(pixels.rows.data()), static_cast<std::streamsize>(pixels.rows.size()));
  if (!file) throw std::runtime_error("cannot write the picture " + path);
}

}  // namespace

void writeWindowPicture(HWND window, const std::string& path) {
  if (!IsWindow(window) || !IsWindowVisible(window)) {
    throw std::invalid_argument("writeWindowPicture: not a visible window");
  }
  // Everything painted before the copy.
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  writeBmp(copyPixels(window), path);
}

}  // namespace painter
