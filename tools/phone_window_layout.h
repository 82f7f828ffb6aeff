// The phone window's controls: their IDs, which the end-to-end tests and
// tools/run.sh use too, how they are made and where they go as the window
// changes size.
#pragma once

#include "platform/win32/win32.h"

enum PhoneControl : int {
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

// The columns of the two lists.
enum RecordsColumn : int { kRecordTime, kRecordKind, kRecordSize };
enum InboxColumn : int { kInboxTime, kInboxTo, kInboxText };

constexpr int kWindowWidth = 560;
constexpr int kWindowHeight = 640;
constexpr int kMinWindowSide = 480;

// The labels beside the boxes and above the lists: they have no IDs, as a
// person never works them.
struct PhoneLabels {
  HWND number = nullptr;
  HWND rings = nullptr;
  HWND interval = nullptr;
  HWND givesUp = nullptr;
  HWND script = nullptr;
  HWND records = nullptr;
  HWND inbox = nullptr;
};

struct PhoneLayout {
  HFONT font = nullptr;
  HFONT bold = nullptr;  // the status line's
  PhoneLabels labels;
};

// Makes the controls of `window`, each with its starting text.
void createControls(HWND window, PhoneLayout* layout);
// The fonts go with the window.
void destroyFonts(PhoneLayout* layout);

// Places the controls in a client area of `width` x `height`.
void layOut(HWND window, const PhoneLayout& layout, int width, int height);
