// The phone window: the phone emulator with a face. A person types the
// caller's number, presses Call and then Answer, Reject, Leave ringing or End
// call as the program's phone rings; or replays a call script. The records
// sent are listed as they go out, and the inbox shows every SMS the program
// sends as it lands in the SMS stand-in's outbox (docs/phone-window.md).
//
//   phone_window [--at X Y]
//
// --at places the window's top left corner on the screen.
#include "platform/win32/win32.h"  // first: commctrl.h needs <windows.h>

#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>

#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/radio.h"
#include "platform/win32/radio_channel.h"
#include "platform/win32/standin_settings.h"
#include "tools/call_player.h"
#include "tools/emulator_command.h"
#include "tools/outbox_reader.h"
#include "tools/script_file.h"

namespace {

const wchar_t kWindowClass[] = L"VantorelPhone";
const wchar_t kTitle[] = L"Vantorel phone";
const wchar_t kSmsKey[] = L"Software\\Vantorel Stand-ins\\SMS";
const wchar_t kDefaultOutboxName[] = L"sms-outbox.txt";
const wchar_t kProgramImage[] = L"vantorel.exe";

// Control IDs, which the end-to-end tests use too.
enum : int {
  kNumberBox = 1001,
  kRingsBox = 1002,
  kIntervalBox = 1003,
  kGivesUpBox = 1004,
  kCallButton = 1010,
  kAnswerButton = 1011,
  kRejectButton = 1012,
  kLeaveButton = 1013,
  kEndButton = 1014,
  kStatusText = 1020,
  kScriptBox = 1030,
  kBrowseButton = 1031,
  kPlayButton = 1032,
  kRecordsList = 1040,
  kInboxList = 1050,
  kMessageBox = 1051,
  kOutboxText = 1052,
};

constexpr UINT kPlayerNews = WM_APP + 1;
constexpr UINT_PTR kOutboxTimer = 1;
constexpr UINT kOutboxPollMs = 250;
constexpr uint32_t kFindProgramMs = 2000;
constexpr uint32_t kMaxRings = 1000;

// What the call is doing, which decides the buttons a person can press.
enum class CallState { kIdle, kRinging, kConnected, kSilent, kPlaying };

std::wstring wide(const std::string& utf8) {
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(),
                                    static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(n, L'\0');
  if (n > 0)
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                        &out[0], n);
  return out;
}

std::string utf8(const std::wstring& text) {
  const int n =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                          nullptr, 0, nullptr, nullptr);
  std::string out(n, '\0');
  if (n > 0)
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                        &out[0], n, nullptr, nullptr);
  return out;
}

std::wstring clockText(const SYSTEMTIME& t) {
  wchar_t text[16];
  swprintf(text, 16, L"%02u:%02u:%02u.%03u", t.wHour, t.wMinute, t.wSecond,
           t.wMilliseconds);
  return text;
}

// ---------------------------------------------------------------------------
// Sending: the player's thread finds the program and hands it the records.

// Where the records go: a connection to the channel for each press, made at
// its first record and closed once its last has gone, so that the program
// may start, end and start again while the window is open. Used on the
// player's thread only.
class Channel {
 public:
  ~Channel() { close(); }

  bool send(uint32_t code, const std::vector<uint8_t>& payload) {
    if (connection_ == nullptr)
      connection_ = radio_channel::findChannel(kFindProgramMs);
    if (connection_ == nullptr) return false;
    if (radio_channel::sendRecord(connection_, code, payload.data(),
                                  static_cast<uint32_t>(payload.size())))
      return true;
    close();
    return false;
  }

  void close() {
    radio_channel::closeChannel(connection_);
    connection_ = nullptr;
  }

 private:
  void* connection_ = nullptr;
};

Channel channel;

// What the player's thread tells the window, queued for its own thread.
struct PlayerNews {
  bool finished;     // else a record went out
  SentRecord record;
  SYSTEMTIME at;
  uint64_t play;
  bool allDelivered;
};

class NewsQueue : public CallPlayer::Listener {
 public:
  HWND window = nullptr;

  void onSent(const SentRecord& record) override {
    PlayerNews news{false, record, {}, 0, record.delivered};
    GetLocalTime(&news.at);
    push(news);
  }
  void onFinished(uint64_t play, bool allDelivered) override {
    channel.close();
    push(PlayerNews{true, {}, {}, play, allDelivered});
  }
  std::deque<PlayerNews> take() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::deque<PlayerNews> out;
    out.swap(news_);
    return out;
  }

 private:
  void push(const PlayerNews& news) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      news_.push_back(news);
    }
    PostMessageW(window, kPlayerNews, 0, 0);
  }
  std::mutex mutex_;
  std::deque<PlayerNews> news_;
};

// ---------------------------------------------------------------------------
// The window.

struct Phone {
  HWND window = nullptr;
  HFONT font = nullptr;
  HFONT bold = nullptr;
  NewsQueue news;
  std::unique_ptr<CallPlayer> player;

  CallState state = CallState::kIdle;
  uint64_t play = 0;                        // the play() whose end counts
  CallState afterPlay = CallState::kIdle;   // the state once it has ended
  uint32_t rings = 0, ringsSent = 0;

  std::wstring defaultOutbox;
  std::wstring outboxPath;
  OutboxFollower follower;
  bool primed = false;  // what the outbox held at the start has been skipped
};

Phone phone;

HWND item(int id) { return GetDlgItem(phone.window, id); }

std::wstring itemText(int id) {
  HWND control = item(id);
  std::wstring text(GetWindowTextLengthW(control) + 1, L'\0');
  text.resize(GetWindowTextW(control, &text[0], static_cast<int>(text.size())));
  return text;
}

void setStatus(const std::wstring& text) {
  SetWindowTextW(item(kStatusText), text.c_str());
}

void enableButtons() {
  const CallState s = phone.state;
  const bool idle = s == CallState::kIdle;
  EnableWindow(item(kCallButton), idle);
  EnableWindow(item(kPlayButton), idle);
  EnableWindow(item(kAnswerButton), s == CallState::kRinging);
  EnableWindow(item(kRejectButton), s == CallState::kRinging);
  EnableWindow(item(kLeaveButton), s == CallState::kRinging);
  EnableWindow(item(kEndButton),
               s == CallState::kConnected || s == CallState::kSilent);
}

void start(std::vector<CallStep> steps, CallState during, CallState after) {
  phone.state = during;
  phone.afterPlay = after;
  phone.play = phone.player->play(std::move(steps));
  enableButtons();
}

void addRow(int listId, const std::vector<std::wstring>& cells) {
  HWND list = item(listId);
  LVITEMW row = {};
  row.mask = LVIF_TEXT;
  row.iItem = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  row.pszText = const_cast<wchar_t*>(cells[0].c_str());
  const int at = static_cast<int>(
      SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&row)));
  for (size_t column = 1; column < cells.size(); ++column) {
    LVITEMW cell = {};
    cell.iSubItem = static_cast<int>(column);
    cell.pszText = const_cast<wchar_t*>(cells[column].c_str());
    SendMessageW(list, LVM_SETITEMTEXTW, at, reinterpret_cast<LPARAM>(&cell));
  }
  SendMessageW(list, LVM_ENSUREVISIBLE, at, FALSE);
}

bool readField(int id, const wchar_t* what, uint32_t max, uint32_t* value) {
  if (parseDecimal(utf8(itemText(id)), max, value)) return true;
  setStatus(std::wstring(what) + L": a number from 0 to " +
            std::to_wstring(max) + L", please.");
  SetFocus(item(id));
  return false;
}

void placeCall() {
  CallOptions options;
  options.number = utf8(itemText(kNumberBox));
  if (!readField(kRingsBox, L"Rings", kMaxRings, &options.rings) ||
      !readField(kIntervalBox, L"Interval", 0xFFFFFFFFu,
                 &options.intervalMs) ||
      !readField(kGivesUpBox, L"Gives up after", 0xFFFFFFFFu,
                 &options.outcomeAfterMs))
    return;
  // Nobody answers: the caller gives up that long after the last ring.
  options.outcome = CallOutcome::kReject;
  phone.rings = options.rings;
  phone.ringsSent = 0;
  start(buildCall(options), CallState::kRinging, CallState::kIdle);
  setStatus(L"Calling from " + wide(options.number) + L"\u2026");
}

void answerOrEnd(int button) {
  switch (button) {
    case kAnswerButton:
      start({CallStep{0, kConnectCode,
                      std::vector<uint8_t>(plat::RILCONNECTINFO_SIZE, 0), 0}},
            CallState::kConnected, CallState::kConnected);
      setStatus(L"Answered: the call is connected. End call hangs up.");
      break;
    case kLeaveButton:
      start({}, CallState::kSilent, CallState::kSilent);
      setStatus(
          L"The rings stopped without an end. End call ends the call.");
      break;
    default:  // Reject, End call
      start({CallStep{0, kCallEndCode, {}, 0}}, CallState::kIdle,
            CallState::kIdle);
      setStatus(button == kRejectButton ? L"Rejected." : L"The call ended.");
      break;
  }
}

void browseScript() {
  wchar_t path[MAX_PATH * 2] = {};
  const std::wstring current = itemText(kScriptBox);
  lstrcpynW(path, current.c_str(), MAX_PATH * 2);
  OPENFILENAMEW dialog = {};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = phone.window;
  dialog.lpstrFilter = L"Call scripts (*.call)\0*.call\0All files\0*.*\0";
  dialog.lpstrFile = path;
  dialog.nMaxFile = MAX_PATH * 2;
  dialog.lpstrTitle = L"Replay a call script";
  dialog.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
  if (GetOpenFileNameW(&dialog)) SetWindowTextW(item(kScriptBox), path);
}

void playScript() {
  const std::wstring path = itemText(kScriptBox);
  std::vector<CallStep> steps;
  std::string error;
  if (path.empty()) {
    setStatus(L"Choose a call script first (Browse\u2026).");
    return;
  }
  if (!loadCallScript(path, &steps, &error)) {
    setStatus(L"The script was not played: " + wide(error) + L".");
    return;
  }
  start(std::move(steps), CallState::kPlaying, CallState::kIdle);
  setStatus(L"Playing the script\u2026");
}

void showNews() {
  for (const PlayerNews& news : phone.news.take()) {
    if (!news.finished) {
      const SentRecord& r = news.record;
      std::wstring kind = wide(describeRecord(r.code, r.payload));
      if (!r.delivered) kind += L" (not delivered)";
      addRow(kRecordsList,
             {clockText(news.at), kind,
              std::to_wstring(r.payload.size()) + L" bytes"});
      if (r.delivered && r.payload.size() == plat::RILRINGINFO_SIZE &&
          phone.state == CallState::kRinging)
        setStatus(L"Ringing: " + std::to_wstring(++phone.ringsSent) +
                  L" of " + std::to_wstring(phone.rings) +
                  L". Answer, Reject or Leave ringing?");
      continue;
    }
    if (news.play != phone.play) continue;  // replaced by a later press
    const CallState before = phone.state;
    if (!news.allDelivered) {
      phone.state = CallState::kIdle;
      setStatus(
          L"No running program took the record. Start the program, press "
          L"ACTIVATE, then try again.");
    } else {
      phone.state = phone.afterPlay;
      if (before == CallState::kRinging)
        setStatus(L"Nobody answered; the caller gave up.");
      if (before == CallState::kPlaying) setStatus(L"The script was played.");
    }
    enableButtons();
  }
}

// ---------------------------------------------------------------------------
// The inbox: the outbox as it grows.

std::wstring findDefaultOutbox() {
  // The stand-in writes next to the program; look for it beside this window
  // and one folder up (the build puts the tools in a folder of their own).
  const std::wstring here = standin_settings::besideProgram(L"");
  for (const std::wstring& folder : {here, here + L"..\\"}) {
    if (GetFileAttributesW((folder + kProgramImage).c_str()) !=
        INVALID_FILE_ATTRIBUTES)
      return folder + kDefaultOutboxName;
  }
  return here + kDefaultOutboxName;
}

void showMessage(int row) {
  wchar_t text[2048] = {};
  LVITEMW cell = {};
  cell.iSubItem = 2;
  cell.pszText = text;
  cell.cchTextMax = 2048;
  SendMessageW(item(kInboxList), LVM_GETITEMTEXTW, row,
               reinterpret_cast<LPARAM>(&cell));
  // The edit box wants CR LF for its line breaks.
  std::wstring shown;
  for (const wchar_t* c = text; *c != 0; ++c) {
    if (*c == L'\n') shown += L'\r';
    shown += *c;
  }
  SetWindowTextW(item(kMessageBox), shown.c_str());
}

void pollOutbox() {
  std::wstring path;
  if (!standin_settings::read(kSmsKey, L"Outbox", &path) || path.empty())
    path = phone.defaultOutbox;
  if (path != phone.outboxPath) {
    phone.outboxPath = path;
    phone.follower = OutboxFollower();
    phone.primed = false;
    SetWindowTextW(item(kOutboxText), (L"Outbox: " + path).c_str());
  }
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    // Not there yet: everything it will hold is new.
    phone.primed = true;
    return;
  }
  std::vector<OutboxRecord> records;
  LARGE_INTEGER size = {};
  if (GetFileSizeEx(file, &size)) {
    LARGE_INTEGER from = {};
    from.QuadPart = static_cast<LONGLONG>(
        phone.follower.readFrom(static_cast<uint64_t>(size.QuadPart)));
    if (SetFilePointerEx(file, from, nullptr, FILE_BEGIN)) {
      char buffer[16384];
      DWORD got = 0;
      while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0)
        phone.follower.feed(buffer, got, &records);
    }
  }
  CloseHandle(file);
  if (!phone.primed) {
    // What was there before the window opened is not news.
    phone.primed = true;
    return;
  }
  for (const OutboxRecord& r : records) {
    // The time of day is enough beside the date of today.
    const size_t space = r.time.find(' ');
    addRow(kInboxList,
           {wide(space == std::string::npos ? r.time : r.time.substr(space + 1)),
            wide(r.destination), wide(r.text)});
  }
  if (!records.empty()) {
    const int last =
        static_cast<int>(SendMessageW(item(kInboxList), LVM_GETITEMCOUNT, 0, 0)) -
        1;
    showMessage(last);
    setStatus(L"An SMS arrived from the program for " +
              wide(records.back().destination) + L".");
  }
}

// ---------------------------------------------------------------------------
// Building and laying out the controls.

HWND make(const wchar_t* cls, const wchar_t* text, DWORD style, int id,
          DWORD exStyle = 0) {
  HWND control = CreateWindowExW(
      exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 10, 10,
      phone.window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
      GetModuleHandleW(nullptr), nullptr);
  SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(phone.font),
               FALSE);
  return control;
}

HWND label(const wchar_t* text, int id = -1) {
  return make(L"STATIC", text, SS_LEFT | SS_NOPREFIX, id);
}

HWND box(const wchar_t* text, int id, DWORD style = 0) {
  return make(L"EDIT", text, WS_TABSTOP | ES_AUTOHSCROLL | style, id,
              WS_EX_CLIENTEDGE);
}

HWND button(const wchar_t* text, int id) {
  return make(L"BUTTON", text, WS_TABSTOP | BS_PUSHBUTTON, id);
}

HWND list(int id, const std::vector<std::pair<const wchar_t*, int>>& columns) {
  HWND control =
      make(WC_LISTVIEWW, L"",
           WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS |
               LVS_NOSORTHEADER,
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

HWND labels[7];  // the labels, which have no IDs of their own

void createControls() {
  NONCLIENTMETRICSW metrics = {};
  metrics.cbSize = sizeof metrics;
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  phone.font = CreateFontIndirectW(&metrics.lfMessageFont);
  LOGFONTW boldFont = metrics.lfMessageFont;
  boldFont.lfWeight = FW_BOLD;
  phone.bold = CreateFontIndirectW(&boldFont);

  labels[0] = label(L"Caller's number");
  box(L"+4917012345678", kNumberBox);
  labels[1] = label(L"Rings");
  box(L"3", kRingsBox, ES_NUMBER);
  labels[2] = label(L"every (ms)");
  box(L"1000", kIntervalBox, ES_NUMBER);
  labels[3] = label(L"gives up after (ms)");
  box(L"8000", kGivesUpBox, ES_NUMBER);
  button(L"&Call", kCallButton);
  button(L"&Answer", kAnswerButton);
  button(L"&Reject", kRejectButton);
  button(L"&Leave ringing", kLeaveButton);
  button(L"&End call", kEndButton);
  HWND status = label(L"", kStatusText);
  SendMessageW(status, WM_SETFONT, reinterpret_cast<WPARAM>(phone.bold), FALSE);
  labels[4] = label(L"Call script");
  box(L"", kScriptBox);
  button(L"&Browse\u2026", kBrowseButton);
  button(L"&Play", kPlayButton);
  labels[5] = label(L"Records sent to the program");
  list(kRecordsList, {{L"Time", 90}, {L"Record", 250}, {L"Size", 90}});
  labels[6] = label(L"Inbox: the SMS the program sent");
  list(kInboxList, {{L"Time", 90}, {L"To", 120}, {L"Text", 300}});
  box(L"", kMessageBox, ES_MULTILINE | ES_READONLY | WS_VSCROLL);
  SetWindowLongW(item(kMessageBox), GWL_STYLE,
                 GetWindowLongW(item(kMessageBox), GWL_STYLE) &
                     ~ES_AUTOHSCROLL);
  label(L"", kOutboxText);
}

void place(HWND control, int x, int y, int w, int h) {
  MoveWindow(control, x, y, w, h, FALSE);
}

// The fixed rows at the top; the lists and the message below them share
// what is left.
void layOut(int width, int height) {
  const int m = 10, rowH = 23, gap = 8, labelDy = 4;
  int y = m;
  const int inner = width - 2 * m;
  place(labels[0], m, y + labelDy, 110, 18);
  place(item(kNumberBox), m + 115, y, inner - 115, rowH);
  y += rowH + gap;
  place(labels[1], m, y + labelDy, 40, 18);
  place(item(kRingsBox), m + 40, y, 45, rowH);
  place(labels[2], m + 95, y + labelDy, 65, 18);
  place(item(kIntervalBox), m + 160, y, 65, rowH);
  place(labels[3], m + 235, y + labelDy, 115, 18);
  place(item(kGivesUpBox), m + 350, y, 65, rowH);
  y += rowH + gap + 2;
  const int buttons[] = {kCallButton, kAnswerButton, kRejectButton,
                         kLeaveButton, kEndButton};
  const int bw = (inner - 4 * 6) / 5;
  for (int i = 0; i < 5; ++i)
    place(item(buttons[i]), m + i * (bw + 6), y, bw, 30);
  y += 30 + gap;
  place(item(kStatusText), m, y, inner, 34);
  y += 34 + gap;
  place(labels[4], m, y + labelDy, 70, 18);
  place(item(kScriptBox), m + 75, y, inner - 75 - 2 * (80 + 6), rowH);
  place(item(kBrowseButton), width - m - 2 * 80 - 6, y - 1, 80, rowH + 2);
  place(item(kPlayButton), width - m - 80, y - 1, 80, rowH + 2);
  y += rowH + gap + 2;
  const int rest = height - y - m - 18 - 4;  // the outbox line at the bottom
  const int recordsH = rest * 30 / 100 - 18;
  const int inboxH = rest * 45 / 100 - 18;
  const int messageH = rest - recordsH - inboxH - 2 * 18 - 6;
  place(labels[5], m, y, inner, 18);
  y += 18;
  place(item(kRecordsList), m, y, inner, recordsH);
  y += recordsH + 6;
  place(labels[6], m, y, inner, 18);
  y += 18;
  place(item(kInboxList), m, y, inner, inboxH);
  y += inboxH + 3;
  place(item(kMessageBox), m, y, inner, messageH);
  y += messageH + 4;
  place(item(kOutboxText), m, y, inner, 18);
  // The record and the text columns take what their lists have left.
  const int spare = inner - GetSystemMetrics(SM_CXVSCROLL) - 4;
  SendMessageW(item(kRecordsList), LVM_SETCOLUMNWIDTH, 1, spare - 90 - 90);
  SendMessageW(item(kInboxList), LVM_SETCOLUMNWIDTH, 2, spare - 90 - 120);
  InvalidateRect(phone.window, nullptr, TRUE);
}

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam,
                            LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      phone.window = window;
      createControls();
      return 0;
    case WM_SIZE:
      layOut(LOWORD(lParam), HIWORD(lParam));
      return 0;
    case WM_GETMINMAXINFO: {
      auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
      info->ptMinTrackSize.x = 480;
      info->ptMinTrackSize.y = 480;
      // Beside a Wine virtual desktop the screen reads as small as that
      // desktop; the window keeps its own size all the same.
      info->ptMaxTrackSize.x = info->ptMaxSize.x = 4096;
      info->ptMaxTrackSize.y = info->ptMaxSize.y = 4096;
      return 0;
    }
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      if (HIWORD(wParam) != BN_CLICKED) break;
      if (id == kCallButton && phone.state == CallState::kIdle) placeCall();
      if ((id == kAnswerButton || id == kRejectButton || id == kLeaveButton) &&
          phone.state == CallState::kRinging)
        answerOrEnd(id);
      if (id == kEndButton && (phone.state == CallState::kConnected ||
                               phone.state == CallState::kSilent))
        answerOrEnd(id);
      if (id == kBrowseButton) browseScript();
      if (id == kPlayButton && phone.state == CallState::kIdle) playScript();
      return 0;
    }
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header->idFrom == kInboxList && header->code == LVN_ITEMCHANGED) {
        const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
        if ((change->uNewState & LVIS_SELECTED) != 0) showMessage(change->iItem);
      }
      break;
    }
    case WM_CTLCOLORSTATIC:
      if (reinterpret_cast<HWND>(lParam) == item(kStatusText)) {
        // The status in the colour of a link, so the eye finds it.
        SetTextColor(reinterpret_cast<HDC>(wParam), RGB(0, 70, 160));
        SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_BTNFACE));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
      }
      break;
    case kPlayerNews:
      showNews();
      return 0;
    case WM_TIMER:
      if (wParam == kOutboxTimer) pollOutbox();
      return 0;
    case WM_DESTROY:
      KillTimer(window, kOutboxTimer);
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

int usage() {
  MessageBoxW(nullptr, L"usage: phone_window [--at X Y]",
              kTitle, MB_ICONERROR);
  return 2;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
  int x = CW_USEDEFAULT, y = CW_USEDEFAULT;
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  for (int i = 1; argv != nullptr && i < argc; ++i) {
    const std::wstring arg = argv[i];
    if (arg == L"--at" && i + 2 < argc) {
      x = _wtoi(argv[i + 1]);
      y = _wtoi(argv[i + 2]);
      i += 2;
    } else {
      return usage();
    }
  }
  LocalFree(argv);

  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_LISTVIEW_CLASSES};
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

  phone.defaultOutbox = findDefaultOutbox();
  phone.player.reset(new CallPlayer(
      [](uint32_t code, const std::vector<uint8_t>& payload) {
        return channel.send(code, payload);
      },
      &phone.news));

  HWND window = CreateWindowExW(0, kWindowClass, kTitle, WS_OVERLAPPEDWINDOW,
                                x, y, 560, 640, nullptr, nullptr, instance,
                                nullptr);
  if (window == nullptr) return 1;
  phone.news.window = window;
  enableButtons();
  setStatus(
      L"Start the program and press ACTIVATE on its screen; then type a "
      L"number here and press Call.");
  pollOutbox();
  SetTimer(window, kOutboxTimer, kOutboxPollMs, nullptr);
  ShowWindow(window, show);
  UpdateWindow(window);

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (IsDialogMessageW(window, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  // Joins the player's thread before the window's state goes.
  phone.player.reset();
  return 0;
}
