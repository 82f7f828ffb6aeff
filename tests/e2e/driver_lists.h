// The screen driver's commands on the list views of the program's screens:
// their rows as text, and taps on a row's box or label as a person makes them.
#pragma once

namespace driver {

int commandRows(const wchar_t* id);
int commandTick(const wchar_t* id, const wchar_t* rowText);
int commandTap(const wchar_t* id, const wchar_t* rowText);

}  // namespace driver
