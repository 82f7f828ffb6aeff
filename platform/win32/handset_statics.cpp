#include "platform/win32/handset_statics.h"

#include <commctrl.h>

#include <vector>

#include "platform/win32/callbacks.h"

namespace {

constexpr ::UINT_PTR kSubclassId = 1;

// The dialog this thread is creating: its procedure gets every message
// before WM_INITDIALOG (WM_SETFONT among them) through startDialog.
thread_local plat::DLGPROC startingProc = nullptr;

// DrawTextW's format for a static text's style; 0 for the static kinds that
// show no text (icons, bitmaps, frames), which keep their own painting.
::UINT textFormat(::LONG style) {
  ::UINT format = 0;
  switch (style & SS_TYPEMASK) {
    case SS_LEFT: format = DT_LEFT | DT_EXPANDTABS | DT_WORDBREAK; break;
    case SS_CENTER: format = DT_CENTER | DT_EXPANDTABS | DT_WORDBREAK; break;
    case SS_RIGHT: format = DT_RIGHT | DT_EXPANDTABS | DT_WORDBREAK; break;
    case SS_SIMPLE: format = DT_LEFT | DT_SINGLELINE; break;
    case SS_LEFTNOWORDWRAP: format = DT_LEFT | DT_EXPANDTABS; break;
    default: return 0;
  }
  if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
  if (style & SS_CENTERIMAGE) format |= DT_VCENTER | DT_SINGLELINE;
  switch (style & SS_ELLIPSISMASK) {
    case SS_ENDELLIPSIS: format |= DT_END_ELLIPSIS; break;
    case SS_PATHELLIPSIS: format |= DT_PATH_ELLIPSIS; break;
    case SS_WORDELLIPSIS: format |= DT_WORD_ELLIPSIS; break;
  }
  return format;
}

void paintStatic(::HWND control, ::HDC dc, ::UINT format) {
  ::RECT area{};
  ::GetClientRect(control, &area);
  const int saved = ::SaveDC(dc);
  ::HFONT own =
      reinterpret_cast<::HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0));
  if (own != nullptr) ::SelectObject(dc, own);
  ::HWND parent = ::GetParent(control);
  const ::WPARAM dcParam = reinterpret_cast<::WPARAM>(dc);
  const ::LPARAM controlParam = reinterpret_cast<::LPARAM>(control);
  ::HBRUSH brush = reinterpret_cast<::HBRUSH>(
      ::SendMessageW(parent, WM_CTLCOLORSTATIC, dcParam, controlParam));
  if (brush == nullptr)
    brush = reinterpret_cast<::HBRUSH>(
        ::DefWindowProcW(parent, WM_CTLCOLORSTATIC, dcParam, controlParam));
  ::FillRect(dc, &area, brush);
  if (!::IsWindowEnabled(control))
    ::SetTextColor(dc, ::GetSysColor(COLOR_GRAYTEXT));
  std::vector<wchar_t> text(::GetWindowTextLengthW(control) + 1, L'\0');
  const int length =
      ::GetWindowTextW(control, text.data(), static_cast<int>(text.size()));
  if (length > 0) ::DrawTextW(dc, text.data(), length, &area, format);
  ::RestoreDC(dc, saved);
}

::LRESULT CALLBACK handsetStatic(::HWND control, ::UINT message,
                                 ::WPARAM wParam, ::LPARAM lParam, ::UINT_PTR,
                                 ::DWORD_PTR) {
  if (message == WM_PAINT || message == WM_PRINTCLIENT) {
    const ::UINT format = textFormat(::GetWindowLongW(control, GWL_STYLE));
    if (format != 0 && message == WM_PRINTCLIENT) {
      paintStatic(control, reinterpret_cast<::HDC>(wParam), format);
      return 0;
    }
    if (format != 0) {
      ::PAINTSTRUCT paint{};
      ::HDC dc = ::BeginPaint(control, &paint);
      if (dc != nullptr) paintStatic(control, dc, format);
      ::EndPaint(control, &paint);
      return 0;
    }
  }
  if (message == WM_NCDESTROY)
    ::RemoveWindowSubclass(control, handsetStatic, kSubclassId);
  return ::DefSubclassProc(control, message, wParam, lParam);
}

::BOOL CALLBACK subclassIfStatic(::HWND control, ::LPARAM) {
  wchar_t name[16] = {};
  ::GetClassNameW(control, name, 16);
  if (::lstrcmpiW(name, L"Static") == 0)
    ::SetWindowSubclass(control, handsetStatic, kSubclassId, 0);
  return TRUE;
}

// The dialog's procedure until WM_INITDIALOG, which hands the dialog to the
// screen's own procedure once its static texts are subclassed.
::INT_PTR CALLBACK startDialog(::HWND dialog, ::UINT message, ::WPARAM wParam,
                               ::LPARAM lParam) {
  plat::DLGPROC proc = startingProc;
  if (proc == nullptr) return FALSE;
  if (message == WM_INITDIALOG) {
    startingProc = nullptr;
    ::SetWindowLongPtrW(dialog, DWLP_DLGPROC,
                        reinterpret_cast<::LONG_PTR>(win32::nativeDlgProc(proc)));
    ::EnumChildWindows(dialog, subclassIfStatic, 0);
  }
  return proc(reinterpret_cast<plat::HWND>(dialog), message, wParam, lParam);
}

}  // namespace

namespace win32 {

::INT_PTR dialogWithHandsetStatics(::HINSTANCE instance,
                                   const ::DLGTEMPLATE* dialogTemplate,
                                   ::HWND owner, plat::DLGPROC proc,
                                   ::LPARAM initParam) {
  // A dialog opened from another one's procedure finds the slot free: the
  // outer one gave it up at its WM_INITDIALOG. A dialog that never got there
  // gives it up here.
  startingProc = proc;
  const ::INT_PTR result = ::DialogBoxIndirectParamW(
      instance, dialogTemplate, owner, startDialog, initParam);
  startingProc = nullptr;
  return result;
}

}  // namespace win32
