// The phone window: the phone emulator with a face. A person types the
// caller's number, presses Call and then Answer, Reject, Leave ringing or End
// call as the program's phone rings; or replays a call script. The records
// sent are listed as they go out, and the inbox shows every SMS the program
// sends as it lands in the SMS stand-in's outbox (docs/phone-window.md).
//
//   phone_window [--at X Y]
#include "platform/win32/win32.h"  // first: commctrl.h needs <windows.h>

#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/win32/wide_utf8.h"
#include "tools/call_player.h"
#include "tools/emulator_command.h"
#include "tools/phone_call_machine.h"
#include "tools/phone_window_args.h"
#include "tools/phone_window_channel.h"
#include "tools/phone_window_layout.h"
#include "tools/phone_window_outbox.h"
#include "tools/script_file.h"

namespace {

const wchar_t kWindowClass[] = L"VantorelPhone";
const wchar_t kTitle[] = L"Vantorel phone";

// Passed to the PhoneChannel along with the window; on this message, showNews takes the news the
// channel holds.
constexpr UINT kPlayerNews = WM_APP + 1;
constexpr UINT_PTR kOutboxTimer = 1;
// The outbox is read four times a second, so an SMS appears roughly a quarter second after it
// lands.
constexpr UINT kOutboxPollMs = 250;
// Beside a Wine virtual desktop the screen reads as small as that desktop;
// the window may grow past it all the same.
constexpr int kMaxWindowSide = 4096;
// Size of the buffer, in UTF-16 units including the terminator, that showMessage reads a message
// into; a longer text is cut to fit.
constexpr int kMessageUnits = 2048;  // of a message shown in full

// Owns everything the window works with. The machine calls the player, which sends and reports
// through the channel, so the channel is made first and the machine last.
struct Phone {
  HWND window = nullptr;
  PhoneLayout layout;
  std::unique_ptr<PhoneChannel> channel;
  std::unique_ptr<CallPlayer> player;
  std::unique_ptr<PhoneCallMachine> call;
  OutboxWatch outbox;
};

// Made in wWinMain; the window procedure runs only while it lives.
Phone* phone = nullptr;

// Valid only once WM_CREATE has stored the window in phone.
HWND item(int id) { return GetDlgItem(phone->window, id); }

std::wstring itemText(int id) {
  HWND control = item(id);
  // One unit more than the length leaves room for the terminator; the resize then keeps only the
  // units actually copied.
  std::wstring text(GetWindowTextLengthW(control) + 1, L'\0');
  text.resize(GetWindowTextW(control, &text[0], static_cast<int>(text.size())));
  return text;
}

std::string itemUtf8(int id) { return utf8FromWide(itemText(id)); }

void setStatus(const std::wstring& text) {
  SetWindowTextW(item(kStatusText), text.c_str());
}

// HH:MM:SS.mmm takes 12 units plus the terminator, within the 16.
std::wstring clockText(const SYSTEMTIME& t) {
  wchar_t text[16];
  swprintf(text, 16, L"%02u:%02u:%02u.%03u", t.wHour, t.wMinute, t.wSecond,
           t.wMilliseconds);
  return text;
}

// Called after every update, so each button's enabled state mirrors the call machine's state.
void enableButtons() {
  const struct {
    int id;
    PhoneButton button;
  } buttons[] = {
      {kCallButton, PhoneButton::kCall},
      {kAnswerButton, PhoneButton::kAnswer},
      {kRejectButton, PhoneButton::kReject},
      {kLeaveButton, PhoneButton::kLeaveRinging},
      {kEndButton, PhoneButton::kEndCall},
      {kPlayButton, PhoneButton::kPlay},
  };
  for (const auto& b : buttons)
    EnableWindow(item(b.id), phone->call->enabled(b.button));
}

// kNone maps to 0, and showUpdate never asks for it.
int boxOf(CallField field) {
  switch (field) {
    case CallField::kRings:
      return kRingsBox;
    case CallField::kInterval:
      return kIntervalBox;
    case CallField::kGivesUp:
      return kGivesUpBox;
    case CallField::kNone:
      break;
  }
  return 0;
}

// An empty status keeps the line as it was, and a refused box gets the focus.
void showUpdate(const PhoneUpdate& update) {
  if (!update.status.empty()) setStatus(wideFromUtf8(update.status));
  if (update.badField != CallField::kNone)
    SetFocus(item(boxOf(update.badField)));
  enableButtons();
}

void addRow(int listId, const std::vector<std::wstring>& cells) {
  HWND list = item(listId);
  LVITEMW row = {};
  row.mask = LVIF_TEXT;
  // Inserting at the current count appends the row. The index returned is where it landed, and it
  // is used for the other columns and for scrolling.
  row.iItem = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  row.pszText = const_cast<wchar_t*>(cells[0].c_str());
  const int at = static_cast<int>(
      SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&row)));
  // Column 0 went in with the item; the remaining cells are set as subitems 1, 2 and onward.
  for (size_t column = 1; column < cells.size(); ++column) {
    LVITEMW cell = {};
    cell.iSubItem = static_cast<int>(column);
    cell.pszText = const_cast<wchar_t*>(cells[column].c_str());
    SendMessageW(list, LVM_SETITEMTEXTW, at, reinterpret_cast<LPARAM>(&cell));
  }
  SendMessageW(list, LVM_ENSUREVISIBLE, at, FALSE);
}

void placeCall() {
  showUpdate(phone->call->call(
      CallForm{itemUtf8(kNumberBox), itemUtf8(kRingsBox),
               itemUtf8(kIntervalBox), itemUtf8(kGivesUpBox)}));
}

void browseScript() {
  wchar_t path[MAX_PATH * 2] = {};
  const std::wstring current = itemText(kScriptBox);
  // The current path prefills the dialog; lstrcpynW cuts it to the buffer and terminates it.
  lstrcpynW(path, current.c_str(), MAX_PATH * 2);
  OPENFILENAMEW dialog = {};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = phone->window;
  dialog.lpstrFilter = L"Call scripts (*.call)\0*.call\0All files\0*.*\0";
  dialog.lpstrFile = path;
  dialog.nMaxFile = MAX_PATH * 2;
  dialog.lpstrTitle = L"Replay a call script";
  // OFN_NOCHANGEDIR leaves the process's current directory as it was once the dialog closes.
  dialog.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
  // Cancel leaves the box unchanged.
  if (GetOpenFileNameW(&dialog)) SetWindowTextW(item(kScriptBox), path);
}

void playScript() {
  showUpdate(phone->call->playScript(
      itemUtf8(kScriptBox),
      [](const std::string& path, std::vector<CallStep>* steps,
         std::string* error) {
        // The machine passes the path as UTF-8; loadCallScript takes it as a wide string again.
        return loadCallScript(wideFromUtf8(path), steps, error);
      }));
}

void showNews() {
  // Each item is either a finished play, handed to the machine with its play number, or a sent
  // record. A sent record is first listed, then counted by the machine.
  for (const PlayerNews& news : phone->channel->take()) {
    if (news.finished) {
      showUpdate(phone->call->finished(news.play, news.allDelivered));
      continue;
    }
    const SentRecord& r = news.record;
    std::wstring kind = wideFromUtf8(describeRecord(r.code, r.payload));
    if (!r.delivered) kind += L" (not delivered)";
    addRow(kRecordsList, {clockText(news.at), kind,
                          std::to_wstring(r.payload.size()) + L" bytes"});
    showUpdate(phone->call->recordSent(r));
  }
}

void showMessage(int row) {
  wchar_t text[kMessageUnits] = {};
  LVITEMW cell = {};
  cell.iSubItem = kInboxText;
  cell.pszText = text;
  cell.cchTextMax = kMessageUnits;
  SendMessageW(item(kInboxList), LVM_GETITEMTEXTW, row,
               reinterpret_cast<LPARAM>(&cell));
  // The edit box wants CR LF for its line breaks.
  std::wstring shown;
  // For example, the text a LF b becomes a CR LF b. Reading stops at the first zero unit.
  for (const wchar_t* c = text; *c != 0; ++c) {
    if (*c == L'\n') shown += L'\r';
    shown += *c;
  }
  SetWindowTextW(item(kMessageBox), shown.c_str());
}

void pollOutbox() {
  std::vector<OutboxRecord> records;
  // When poll returns true, the outbox label changes to the path the watch now shows.
  if (phone->outbox.poll(&records))
    SetWindowTextW(item(kOutboxText),
                   (L"Outbox: " + phone->outbox.shownPath()).c_str());
  for (const OutboxRecord& r : records) {
    // The time of day is enough beside the date of today.
    const size_t space = r.time.find(' ');
    addRow(kInboxList,
           {wideFromUtf8(space == std::string::npos ? r.time
                                                    : r.time.substr(space + 1)),
            wideFromUtf8(r.destination), wideFromUtf8(r.text)});
  }
  // With no new records, the message box and status stay as they were.
  if (records.empty()) return;
  // addRow appends, so the newest record is the last row, and its text goes into the message box.
  showMessage(
      static_cast<int>(SendMessageW(item(kInboxList), LVM_GETITEMCOUNT, 0, 0)) -
      1);
  setStatus(L"An SMS arrived from the program for " +
            wideFromUtf8(records.back().destination) + L".");
}

void pressed(int id) {
  PhoneCallMachine& call = *phone->call;
  switch (id) {
    case kCallButton:
      placeCall();
      break;
    case kAnswerButton:
      showUpdate(call.answer());
      break;
    case kRejectButton:
      showUpdate(call.reject());
      break;
    case kLeaveButton:
      showUpdate(call.leaveRinging());
      break;
    case kEndButton:
      showUpdate(call.endCall());
      break;
    case kBrowseButton:
      browseScript();
      break;
    case kPlayButton:
      playScript();
      break;
  }
}

// WM_CREATE arrives inside CreateWindowExW, so phone must already be set before the window is
// made, as wWinMain does.
LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam,
                            LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      phone->window = window;
      createControls(window, &phone->layout);
      return 0;
    case WM_SIZE:
      layOut(window, phone->layout, LOWORD(lParam), HIWORD(lParam));
      return 0;
    case WM_GETMINMAXINFO: {
      auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
      // Both axes get the same bounds: at least kMinWindowSide and at most kMaxWindowSide, also
      // when maximised.
      info->ptMinTrackSize.x = info->ptMinTrackSize.y = kMinWindowSide;
      info->ptMaxTrackSize.x = info->ptMaxSize.x = kMaxWindowSide;
      info->ptMaxTrackSize.y = info->ptMaxSize.y = kMaxWindowSide;
      return 0;
    }
    case WM_COMMAND:
      // Other notifications from the controls fall through to DefWindowProcW.
      if (HIWORD(wParam) != BN_CLICKED) break;
      pressed(LOWORD(wParam));
      return 0;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header->idFrom == kInboxList && header->code == LVN_ITEMCHANGED) {
        const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
        // LVN_ITEMCHANGED also reports rows losing selection and other state changes; only a newly
        // selected row is shown.
        if ((change->uNewState & LVIS_SELECTED) != 0)
          showMessage(change->iItem);
      }
      break;
    }
    case WM_CTLCOLORSTATIC:
      if (reinterpret_cast<HWND>(lParam) == item(kStatusText)) {
        // The status in the colour of a link, so the eye finds it.
        SetTextColor(reinterpret_cast<HDC>(wParam), RGB(0, 70, 160));
        SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_BTNFACE));
        // The returned brush paints the status control's background in the button face colour.
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
      }
      break;
    case kPlayerNews:
      showNews();
      return 0;
    case WM_TIMER:
      // Other timer ids are ignored.
      if (wParam == kOutboxTimer) pollOutbox();
      return 0;
    case WM_DESTROY:
      // The timer stops with the window, and PostQuitMessage ends the message loop in wWinMain.
      KillTimer(window, kOutboxTimer);
      PostQuitMessage(0);
      return 0;
    case WM_NCDESTROY:
      // This is the last message the window gets, after its child controls are gone, so the
      // layout's fonts are freed here.
      destroyFonts(&phone->layout);
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// The arguments after the program name, as UTF-8.
std::vector<std::string> arguments() {
  int argc = 0;
  // argv[0] is the program itself; a failed split gives null and so an empty list.
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  std::vector<std::string> args;
  for (int i = 1; argv != nullptr && i < argc; ++i)
    args.push_back(utf8FromWide(argv[i]));
  LocalFree(argv);
  return args;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
  WindowPlace place;
  std::string error;
  // A bad command line exits with 2 before any window exists.
  if (!parsePhoneWindowArgs(arguments(), &place, &error)) {
    MessageBoxW(
        nullptr,
        wideFromUtf8("phone_window: " + error + "\n\n" + kPhoneWindowUsage)
            .c_str(),
        kTitle, MB_ICONERROR);
    return 2;
  }

  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_LISTVIEW_CLASSES};
  // Registers the list view class that the records and inbox lists use.
  InitCommonControlsEx(&controls);

  WNDCLASSEXW cls = {};
  cls.cbSize = sizeof cls;
  cls.lpfnWndProc = windowProc;
  cls.hInstance = instance;
  cls.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  cls.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
  cls.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  cls.lpszClassName = kWindowClass;
  RegisterClassExW(&cls);

  Phone state;
  // Set before CreateWindowExW, because windowProc uses phone from WM_CREATE on.
  phone = &state;
  HWND window =
      CreateWindowExW(0, kWindowClass, kTitle, WS_OVERLAPPEDWINDOW,
                      place.given ? place.x : CW_USEDEFAULT,
                      place.given ? place.y : CW_USEDEFAULT, kWindowWidth,
                      kWindowHeight, nullptr, nullptr, instance, nullptr);
  if (window == nullptr) return 1;
  // The channel, player and machine are made only once the window exists, each taking a raw
  // pointer to the one made before it; state owns all three.
  state.channel.reset(new PhoneChannel(window, kPlayerNews));
  PhoneChannel* channel = state.channel.get();
  state.player.reset(new CallPlayer(
      [channel](uint32_t code, const std::vector<uint8_t>& payload) {
        return channel->send(code, payload);
      },
      channel));
  CallPlayer* player = state.player.get();
  state.call.reset(new PhoneCallMachine([player](std::vector<CallStep> steps) {
    // The play number from player->play becomes the machine's current_.
    return player->play(std::move(steps));
  }));
  enableButtons();
  setStatus(
      L"Start the program and press ACTIVATE on its screen; then type a "
      L"number here and press Call.");
  // An immediate poll fills the inbox before the first timer tick.
  pollOutbox();
  SetTimer(window, kOutboxTimer, kOutboxPollMs, nullptr);
  ShowWindow(window, show);
  UpdateWindow(window);

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    // IsDialogMessageW handles Tab and other keyboard navigation between the controls.
    if (IsDialogMessageW(window, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  // The player's thread ends before the channel it sends over.
  state.player.reset();
  // state is destroyed on return, so phone is cleared first.
  phone = nullptr;
  return 0;
}
