/*
 * Builds every control of the phone window once, in the system message font, keeping the label
 * handles in PhoneLayout and reaching the other controls later by their IDs. layOut stacks the
 * rows from the top of a client area of the given size, splits what is left among the lists and
 * the message box, and widens the lists' wide columns. destroyFonts deletes the two fonts that
 * createControls made.
 */
#include "tools/phone_window_layout.h"

#include <commctrl.h>

#include <utility>
#include <vector>

namespace {

// Column widths of the lists; the record and the text columns take the rest.
constexpr int kTimeColumnWidth = 90;
constexpr int kSizeColumnWidth = 90;
constexpr int kToColumnWidth = 120;

constexpr int kMargin = 10;
constexpr int kRowHeight = 23;  // a box's
constexpr int kGap = 8;         // between rows
constexpr int kLabelHeight = 18;
constexpr int kLabelDrop = 4;  // a label beside a box sits this much lower
constexpr int kButtonHeight = 30;
constexpr int kButtonGap = 6;
constexpr int kSmallButtonWidth = 80;
constexpr int kStatusHeight = 34;  // two lines

// Holds the parent and font so that every control is made alike.
struct Maker {
  HWND window;
  HFONT font;

  HWND make(const wchar_t* cls, const wchar_t* text, DWORD style, int id,
            DWORD exStyle = 0) const {
    // Each control starts at 10 x 10 in the corner until layOut moves it. The ID travels in the
    // menu argument as the child's ID.
    HWND control = CreateWindowExW(
        exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 10, 10, window,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
        GetModuleHandleW(nullptr), nullptr);
    // FALSE: no redraw is needed yet.
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return control;
  }
  // Labels default to ID -1; their handles are kept instead.
  HWND label(const wchar_t* text, int id = -1) const {
    return make(L"STATIC", text, SS_LEFT | SS_NOPREFIX, id);
  }
  // A line to type in; longer texts scroll sideways.
  HWND box(const wchar_t* text, int id, DWORD style = 0) const {
    return make(L"EDIT", text, WS_TABSTOP | ES_AUTOHSCROLL | style, id,
                WS_EX_CLIENTEDGE);
  }
  HWND button(const wchar_t* text, int id) const {
    return make(L"BUTTON", text, WS_TABSTOP | BS_PUSHBUTTON, id);
  }
  // A report view with single, full-row selection. The columns are inserted in the given order, so
  // each index matches RecordsColumn or InboxColumn.
  HWND list(int id,
            const std::vector<std::pair<const wchar_t*, int>>& columns) const {
    HWND control = make(WC_LISTVIEWW, L"",
                        WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL |
                            LVS_SHOWSELALWAYS | LVS_NOSORTHEADER,
                        id, WS_EX_CLIENTEDGE);
    SendMessageW(control, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                 LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    for (size_t i = 0; i < columns.size(); ++i) {
      LVCOLUMNW column = {};
      column.mask = LVCF_TEXT | LVCF_WIDTH;
      column.pszText = const_cast<wchar_t*>(columns[i].first);
      column.cx = columns[i].second;
      SendMessageW(control, LVM_INSERTCOLUMNW, i,
                   reinterpret_cast<LPARAM>(&column));
    }
    return control;
  }
};

void place(HWND control, int x, int y, int w, int h) {
  // No repaint per move; layOut invalidates the whole window once at its end.
  MoveWindow(control, x, y, w, h, FALSE);
}

}  // namespace

void createControls(HWND window, PhoneLayout* layout) {
  NONCLIENTMETRICSW metrics = {};
  metrics.cbSize = sizeof metrics;
  // The message font comes from the nonclient metrics, and a bold copy of it is made for the
  // status line.
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  layout->font = CreateFontIndirectW(&metrics.lfMessageFont);
  LOGFONTW boldFont = metrics.lfMessageFont;
  boldFont.lfWeight = FW_BOLD;
  layout->bold = CreateFontIndirectW(&boldFont);

  const Maker m{window, layout->font};
  PhoneLabels& labels = layout->labels;
  labels.number = m.label(L"Caller's number");
  // The starting values of the call; ES_NUMBER lets only digits be typed in the boxes below.
  m.box(L"+4917012345678", kNumberBox);
  labels.rings = m.label(L"Rings");
  m.box(L"3", kRingsBox, ES_NUMBER);
  labels.interval = m.label(L"every (ms)");
  m.box(L"1000", kIntervalBox, ES_NUMBER);
  labels.givesUp = m.label(L"gives up after (ms)");
  m.box(L"8000", kGivesUpBox, ES_NUMBER);
  m.button(L"&Call", kCallButton);
  m.button(L"&Answer", kAnswerButton);
  m.button(L"&Reject", kRejectButton);
  m.button(L"&Leave ringing", kLeaveButton);
  m.button(L"&End call", kEndButton);
  HWND status = m.label(L"", kStatusText);
  // The status line is made in the regular font, then switched to bold.
  SendMessageW(status, WM_SETFONT, reinterpret_cast<WPARAM>(layout->bold),
               FALSE);
  labels.script = m.label(L"Call script");
  m.box(L"", kScriptBox);
  m.button(L"&Browse\u2026", kBrowseButton);
  m.button(L"&Play", kPlayButton);
  labels.records = m.label(L"Records sent to the program");
  m.list(kRecordsList, {{L"Time", kTimeColumnWidth},
                        {L"Record", 250},
                        {L"Size", kSizeColumnWidth}});
  labels.inbox = m.label(L"Inbox: the SMS the program sent");
  m.list(
      kInboxList,
      {{L"Time", kTimeColumnWidth}, {L"To", kToColumnWidth}, {L"Text", 300}});
  // The whole message, its long lines wrapped: no sideways scrolling.
  m.make(L"EDIT", L"", WS_TABSTOP | ES_MULTILINE | ES_READONLY | WS_VSCROLL,
         kMessageBox, WS_EX_CLIENTEDGE);
  m.label(L"", kOutboxText);
}

void destroyFonts(PhoneLayout* layout) {
  DeleteObject(layout->font);
  DeleteObject(layout->bold);
  layout->font = layout->bold = nullptr;
}

// The fixed rows at the top; the lists and the message below them share
// what is left.
void layOut(HWND window, const PhoneLayout& layout, int width, int height) {
  const auto item = [window](int id) { return GetDlgItem(window, id); };
  const PhoneLabels& labels = layout.labels;
  const int m = kMargin;
  const int inner = width - 2 * m;
  int y = m;

  place(labels.number, m, y + kLabelDrop, 110, kLabelHeight);
  place(item(kNumberBox), m + 115, y, inner - 115, kRowHeight);
  y += kRowHeight + kGap;

  place(labels.rings, m, y + kLabelDrop, 40, kLabelHeight);
  place(item(kRingsBox), m + 40, y, 45, kRowHeight);
  place(labels.interval, m + 95, y + kLabelDrop, 65, kLabelHeight);
  place(item(kIntervalBox), m + 160, y, 65, kRowHeight);
  place(labels.givesUp, m + 235, y + kLabelDrop, 115, kLabelHeight);
  place(item(kGivesUpBox), m + 350, y, 65, kRowHeight);
  y += kRowHeight + kGap + 2;

  const int buttons[] = {kCallButton, kAnswerButton, kRejectButton,
                         kLeaveButton, kEndButton};
  const int count = static_cast<int>(sizeof buttons / sizeof buttons[0]);
  // Five buttons share the inner width less four gaps: for an inner width of 540, (540 - 24) / 5
  // gives 103, and the 1 pixel left over stays at the right.
  const int bw = (inner - (count - 1) * kButtonGap) / count;
  for (int i = 0; i < count; ++i)
    place(item(buttons[i]), m + i * (bw + kButtonGap), y, bw, kButtonHeight);
  y += kButtonHeight + kGap;

  place(item(kStatusText), m, y, inner, kStatusHeight);
  y += kStatusHeight + kGap;

  const int sw = kSmallButtonWidth;
  place(labels.script, m, y + kLabelDrop, 70, kLabelHeight);
  // The script box leaves room for the two small buttons and their gaps at the right.
  place(item(kScriptBox), m + 75, y, inner - 75 - 2 * (sw + kButtonGap),
        kRowHeight);
  // The buttons are 2 pixels taller than the box, one above and one below it.
  place(item(kBrowseButton), width - m - 2 * sw - kButtonGap, y - 1, sw,
        kRowHeight + 2);
  place(item(kPlayButton), width - m - sw, y - 1, sw, kRowHeight + 2);
  y += kRowHeight + kGap + 2;

  // The outbox line at the bottom; the records get 30 %, the inbox 45 %.
  const int rest = height - y - m - kLabelHeight - 4;
  const int recordsH = rest * 30 / 100 - kLabelHeight;
  const int inboxH = rest * 45 / 100 - kLabelHeight;
  const int messageH = rest - recordsH - inboxH - 2 * kLabelHeight - 6;
  place(labels.records, m, y, inner, kLabelHeight);
  y += kLabelHeight;
  place(item(kRecordsList), m, y, inner, recordsH);
  y += recordsH + 6;
  place(labels.inbox, m, y, inner, kLabelHeight);
  y += kLabelHeight;
  place(item(kInboxList), m, y, inner, inboxH);
  y += inboxH + 3;
  place(item(kMessageBox), m, y, inner, messageH);
  y += messageH + 4;
  place(item(kOutboxText), m, y, inner, kLabelHeight);

  // The columns are sized to fit beside a vertical scroll bar; with a 17-pixel bar and an inner
  // width of 540, the record column gets 519 - 180 = 339.
  const int spare = inner - GetSystemMetrics(SM_CXVSCROLL) - 4;
  SendMessageW(item(kRecordsList), LVM_SETCOLUMNWIDTH, kRecordKind,
               spare - kTimeColumnWidth - kSizeColumnWidth);
  SendMessageW(item(kInboxList), LVM_SETCOLUMNWIDTH, kInboxText,
               spare - kTimeColumnWidth - kToColumnWidth);
  InvalidateRect(window, nullptr, TRUE);
}
