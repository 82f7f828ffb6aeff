/*
 * Reads the whole file in binary into a string and hands it to parseCallScript. Steps are cleared
 * first, so a failed open or read leaves none.
 */
#include "tools/script_file.h"

#include <cstdio>

bool loadCallScript(const std::wstring& path, std::vector<CallStep>* steps,
                    std::string* error) {
  steps->clear();
  // _wfopen: a path outside the ANSI code page opens too.
  FILE* file = _wfopen(path.c_str(), L"rb");
  if (file == nullptr) {
    *error = "cannot read the script";
    return false;
  }
  std::string text;
  char buffer[4096];
  size_t got;
  while ((got = fread(buffer, 1, sizeof buffer, file)) > 0)
    text.append(buffer, got);
  // ferror tells a read error apart from the end of the file.
  const bool ok = !ferror(file);
  fclose(file);
  if (!ok) {
    *error = "cannot read the script";
    return false;
  }
  return parseCallScript(text, steps, error);
}
