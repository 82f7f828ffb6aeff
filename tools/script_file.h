// Reads a call script from a file, for both faces of the phone emulator.
#pragma once

#include <string>
#include <vector>

#include "tools/callscript.h"

// False, with the reason, when the file cannot be read or a line is bad.
bool loadCallScript(const std::wstring& path, std::vector<CallStep>* steps,
                    std::string* error);
