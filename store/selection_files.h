// Keeps the ticks of each reply's numbers and categories in a one-line file
// of the ANSI code page: ticked category names, then ticked numbers, each
// followed by ";", then CR LF.
#pragma once

#include <cstddef>
#include <string>

#include "engine/tables.h"
#include "platform/types.h"

// The longest line the writer makes, without its CR LF: every row of both
// tables ticked, each item as long as its storage and its ";", at two bytes a
// character as a double-byte code page has them.
constexpr size_t kSelectionLineBytes =
    2 * (kMaxCategoryRows * (sizeof CategoryEntry::name / 2 + 1) +
         kMaxNumberRows * (sizeof NumberEntry::number / 2 + 1));

// The file of one reply.
const char16_t* selectionFilePath(ReplyKind kind);

// Replaces the kind's file with its current ticks. The new content goes to a
// file beside it first and replaces the old one only once complete, so a
// failure at any step leaves the old file as it was. Reports nothing.
void writeSelectionFile(ReplyKind kind);

// Sets the flags named by both files; never clears one.
void applySelectionFiles();

// Reads the first non-empty line of an open file into `line`, converted from
// the ANSI code page. Of a line longer than kSelectionLineBytes only that
// many bytes are kept. False, with `line` untouched, when no complete line
// (ended by CR and one more byte) can be read.
bool readSelectionLine(plat::HANDLE file, std::u16string& line);
