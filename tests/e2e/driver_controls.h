// The screen driver's commands on the program's screen and its controls:
// where it is, whether it has gone, the controls' texts, clicks and ticks.
#pragma once

namespace driver {

int commandRect();
int commandGone();
int commandText(const wchar_t* id);
int commandClick(const wchar_t* id, bool waitExit);
int commandSetText(const wchar_t* id, const wchar_t* text);
int commandCheck(const wchar_t* id, const wchar_t* state);
int commandControls();
int commandInk(const wchar_t* id, const wchar_t* face, const wchar_t* height,
               const wchar_t* weight);
int commandEnabled(const wchar_t* id);

}  // namespace driver
