/*
 * Draws text into an offscreen bitmap and measures where its lit pixels fall. InkCanvas makes a
 * black 32-bit top-down DIB section inside a memory DC. textInk creates the font, selects it and
 * draws the text in white with the flags a left-aligned static uses. It then asks the canvas for
 * the box of lit pixels and puts the DC's old font back before deleting its own.
 */
#include "tests/e2e/text_ink.h"

InkCanvas::InkCanvas(int width, int height) : width_(width), height_(height) {
  if (width <= 0 || height <= 0) return;
  dc_ = CreateCompatibleDC(nullptr);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  // A negative height makes the rows top-down, so pixels_[y * width_ + x] is row y counted from
  // the top.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  if (dc_ != nullptr)
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  // On any failure pixels_ stays null, so ok() is false and ink() returns an empty box.
  if (bitmap_ == nullptr) return;
  old_ = SelectObject(dc_, bitmap_);
  pixels_ = static_cast<const DWORD*>(bits);
  RECT all{0, 0, width, height};
  FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
}

InkCanvas::~InkCanvas() {
  if (old_ != nullptr) SelectObject(dc_, old_);
  if (bitmap_ != nullptr) DeleteObject(bitmap_);
  if (dc_ != nullptr) DeleteDC(dc_);
}

InkBox InkCanvas::ink() const {
  InkBox box;
  if (pixels_ == nullptr) return box;
  // Flushes queued GDI drawing so that the DIB memory holds it before it is read.
  GdiFlush();
  int left = width_, top = height_, right = -1, bottom = -1;
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) {
      // A BI_RGB 32-bit pixel is 0x00RRGGBB, so this takes the green byte: white 0x00FFFFFF gives
      // 255 and counts, black gives 0 and is skipped.
      if (((pixels_[y * width_ + x] >> 8) & 0xFF) <= 127) continue;
      if (x < left) left = x;
      if (x > right) right = x;
      if (y < top) top = y;
      if (y > bottom) bottom = y;
    }
  // right stays -1 when nothing is lit, which leaves w at 0; lit columns 3 to 7 give x 3 and w 5.
  if (right >= 0) box = InkBox{left, top, right - left + 1, bottom - top + 1};
  return box;
}

bool textInk(const std::wstring& text, const LOGFONTW& font, int width,
             int height, InkBox* ink) {
  *ink = InkBox{};
  // An empty area cannot be drawn into, so it counts as done, with no ink.
  if (width <= 0 || height <= 0) return true;
  InkCanvas canvas(width, height);
  HFONT made = CreateFontIndirectW(&font);
  const bool ok = canvas.ok() && made != nullptr;
  if (ok) {
    RECT area{0, 0, width, height};
    HGDIOBJ old = SelectObject(canvas.dc(), made);
    SetBkMode(canvas.dc(), TRANSPARENT);
    SetTextColor(canvas.dc(), RGB(255, 255, 255));
    DrawTextW(canvas.dc(), text.c_str(), static_cast<int>(text.size()), &area,
              DT_LEFT | DT_EXPANDTABS | DT_WORDBREAK);
    *ink = canvas.ink();
    // The font goes back out of the DC before DeleteObject, because a GDI object still selected
    // into a DC is not to be deleted.
    SelectObject(canvas.dc(), old);
  }
  if (made != nullptr) DeleteObject(made);
  return ok;
}
