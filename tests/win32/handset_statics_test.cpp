// Static texts of a plat dialog paint the handset's way: the control's own
// font first, then the colour answer, and the text drawn with whatever the
// answer left in the device context. The label of a dialog is printed into
// a bitmap (WM_PRINTCLIENT) and its pixels held against the text drawn in
// each font. Needs an X display.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dialogs.h"
#include "platform/win32/win32.h"
#include "tests/e2e/text_ink.h"
#include "tests/win32/window_support.h"

namespace {

using window_support::kLabel;

// What one dialog's label showed, and the fonts to compare it with.
struct Print {
  HFONT answerFont = nullptr;  // selected by the colour answer, or none
  HBRUSH ground = nullptr;     // pure blue: no green, so ink is the text
  InkBox printed;
  LOGFONTW own{};
  std::wstring text;
  int width = 0;
  int height = 0;
};
Print* print = nullptr;

intptr_t printLabel(plat::HWND screen, uint32_t message, plat::WPARAM wParam,
                    plat::LPARAM lParam) {
  HWND dialog = reinterpret_cast<HWND>(screen);
  if (message == WM_INITDIALOG) {
    print = reinterpret_cast<Print*>(lParam);
    HWND label = GetDlgItem(dialog, kLabel);
    RECT area{};
    GetClientRect(label, &area);
    print->width = area.right;
    print->height = area.bottom;
    wchar_t text[64] = {};
    GetWindowTextW(label, text, 64);
    print->text = text;
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0)),
               sizeof print->own, &print->own);
    InkCanvas canvas(area.right, area.bottom);
    if (canvas.ok()) {
      SendMessageW(label, WM_PRINTCLIENT,
                   reinterpret_cast<WPARAM>(canvas.dc()), PRF_CLIENT);
      print->printed = canvas.ink();
    }
    EndDialog(dialog, 1);
    return TRUE;
  }
  if (message == WM_CTLCOLORSTATIC) {
    HDC dc = reinterpret_cast<HDC>(wParam);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    if (print->answerFont != nullptr) SelectObject(dc, print->answerFont);
    return reinterpret_cast<intptr_t>(print->ground);
  }
  return FALSE;
}

bool sameBox(const InkBox& a, const InkBox& b) {
  return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

std::string boxText(const InkBox& b) {
  return std::to_string(b.w) + "x" + std::to_string(b.h) + "+" +
         std::to_string(b.x) + "+" + std::to_string(b.y);
}

TEST(HandsetStatics, LabelDrawsInTheFontTheColourAnswerLeaves) {
  std::string why;
  ASSERT_TRUE(window_support::displayReady(&why)) << why;
  LOGFONTW large{};
  large.lfHeight = 22;
  large.lfWeight = FW_BOLD;
  large.lfCharSet = DEFAULT_CHARSET;
  lstrcpyW(large.lfFaceName, L"Courier New");
  HFONT largeFont = CreateFontIndirectW(&large);
  HBRUSH ground = CreateSolidBrush(RGB(0, 0, 255));
  ASSERT_NE(largeFont, nullptr);
  ASSERT_NE(ground, nullptr);

  // With a font in the answer the label shows that font; without one, its
  // own (the template's), not whatever the device context held before.
  const struct {
    const char* name;
    HFONT answerFont;
  } cases[] = {{"answer selects a font", largeFont},
               {"answer selects none", nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Print state;
    state.answerFont = c.answerFont;
    state.ground = ground;
    std::vector<uint16_t> bytes = window_support::testDialogTemplate();
    ASSERT_EQ(plat::DialogBoxIndirectParamW(
                  window_support::thisModule(),
                  reinterpret_cast<plat::HGLOBAL>(bytes.data()), nullptr,
                  printLabel, reinterpret_cast<plat::LPARAM>(&state)),
              1);
    print = nullptr;
    InkBox inLarge, inOwn;
    ASSERT_TRUE(textInk(state.text, large, state.width, state.height, &inLarge));
    ASSERT_TRUE(textInk(state.text, state.own, state.width, state.height, &inOwn));
    ASSERT_FALSE(sameBox(inLarge, inOwn)) << "the two fonts look alike";
    const InkBox& want = c.answerFont != nullptr ? inLarge : inOwn;
    EXPECT_TRUE(sameBox(state.printed, want))
        << "printed " << boxText(state.printed) << ", want " << boxText(want);
  }
  DeleteObject(largeFont);
  DeleteObject(ground);
}

}  // namespace
