// Static texts drawn in the handset's order.
//
// The handset selects a static text's own font, sends WM_CTLCOLORSTATIC and
// draws with whatever font and colours the answer left in the device
// context. Desktop Windows and Wine select the control's font after the
// answer, so a font chosen there is lost.
#pragma once

#include "platform/win32/win32.h"

namespace win32 {

// DialogBoxIndirectParamW for a plat dialog procedure, with the dialog's
// static texts made to paint the handset's way before the procedure's
// WM_INITDIALOG runs.
::INT_PTR dialogWithHandsetStatics(::HINSTANCE instance,
                                   const ::DLGTEMPLATE* dialogTemplate,
                                   ::HWND owner, plat::DLGPROC proc,
                                   ::LPARAM initParam);

}  // namespace win32
