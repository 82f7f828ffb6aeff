// Where a text's pixels fall when a static text control of a given size
// draws it in a given font: the reference that a screenshot of the program
// is held against, made with the fonts of the same Wine prefix.
#pragma once

#include <string>

#include <windows.h>

// The smallest box holding every pixel the text sets; empty (w == 0) when it
// sets none.
struct InkBox {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
};

// A black top-down 32-bit bitmap selected into a memory device context, to
// draw light on and find what was drawn.
class InkCanvas {
 public:
  InkCanvas(int width, int height);
  ~InkCanvas();
  InkCanvas(const InkCanvas&) = delete;
  InkCanvas& operator=(const InkCanvas&) = delete;

  bool ok() const { return pixels_ != nullptr; }
  HDC dc() const { return dc_; }
  // The box of the pixels whose green is more than half: light on black or
  // on a ground without green.
  InkBox ink() const;

 private:
  int width_;
  int height_;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  const DWORD* pixels_ = nullptr;
};

// Draws `text` white on black in a `width` x `height` area as a left-aligned
// static text does (word wrap, tabs expanded) and finds its ink. False when
// the drawing could not be made.
bool textInk(const std::wstring& text, const LOGFONTW& font, int width,
             int height, InkBox* ink);
