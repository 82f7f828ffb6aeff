#include "store/selection_files.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "engine/text.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/handles.h"
#include "store/text_index.h"

namespace {

constexpr char16_t kMainPath[] = u"\\Windows\\cdbase.txt";
constexpr char16_t kSecondPath[] = u"\\Windows\\cdbase2.txt";
constexpr char16_t kMainTempPath[] = u"\\Windows\\cdbase.txt.new";
constexpr char16_t kSecondTempPath[] = u"\\Windows\\cdbase2.txt.new";

// Longest item: a category name's whole storage (130 units) and its suffix,
// at most two bytes each in a double-byte code page, and the terminator.
constexpr size_t kItemUnits = 130 + 2;
constexpr size_t kItemBytes = 2 * kItemUnits + 1;

bool flagOf(int32_t main, int32_t second, ReplyKind kind) {
  return (kind == ReplyKind::main ? main : second) != 0;
}

void setFlag(int32_t& main, int32_t& second, ReplyKind kind) {
  (kind == ReplyKind::main ? main : second) = 1;
}

bool isValid(plat::HANDLE file) {
  return file != nullptr && file != plat::INVALID_HANDLE_VALUE;
}

// Converts one item and writes it; false when the write did not take it all.
bool writeItem(plat::HANDLE file, const char16_t* text, size_t capacity,
               const char16_t* suffix) {
  char16_t item[kItemUnits + 1];
  const size_t length = textLength(text, capacity < 130 ? capacity : 130);
  size_t n = 0;
  for (; n < length; ++n) item[n] = text[n];
  for (; *suffix != 0; ++suffix) item[n++] = *suffix;
  item[n] = 0;
  char bytes[kItemBytes];
  const size_t size = plat::wcstombs(bytes, item, sizeof bytes - 1);
  if (size == static_cast<size_t>(-1)) return false;
  uint32_t written = 0;
  return plat::WriteFile(file, bytes, static_cast<uint32_t>(size), &written,
                         nullptr) != 0 &&
         written == size;
}

bool writeTicks(plat::HANDLE file, ReplyKind kind) {
  for (int32_t k = 1; k <= categoryTable.count && k <= kMaxCategoryRows; ++k) {
    const CategoryEntry& row = categoryTable.rows[k];
    if (flagOf(row.selectedMain, row.selectedSecond, kind) &&
        !writeItem(file, row.name, sizeof row.name / 2, u";"))
      return false;
  }
  for (int32_t k = 1; k <= numberTable.count && k <= kMaxNumberRows; ++k) {
    const NumberEntry& row = numberTable.rows[k];
    if (flagOf(row.selectedMain, row.selectedSecond, kind) &&
        !writeItem(file, row.number, sizeof row.number / 2, u";"))
      return false;
  }
  return writeItem(file, u"", 1, u"\r\n");
}

// The file's bytes one at a time, taken from blocks so that a long line
// costs a read per block rather than one per byte.
class ByteReader {
 public:
  explicit ByteReader(plat::HANDLE file) : file_(file) {}

  // False at the end of the file; a failed read ends it too.
  bool next(char* byte) {
    if (at_ == size_) {
      uint32_t read = 0;
      if (plat::ReadFile(file_, block_, sizeof block_, &read, nullptr) == 0 ||
          read == 0)
        return false;
      at_ = 0;
      size_ = read < sizeof block_ ? read : sizeof block_;
    }
    *byte = block_[at_++];
    return true;
  }

 private:
  plat::HANDLE file_;
  char block_[4096];
  uint32_t at_ = 0;
  uint32_t size_ = 0;
};

// Each table's rows by their text, built once for all four passes.
struct RowIndexes {
  TextIndex categories;
  TextIndex numbers;
};

void indexRows(RowIndexes& index) {
  for (int32_t k = 1; k <= categoryTable.count && k <= kMaxCategoryRows; ++k)
    index.categories.add(categoryTable.rows[k].name,
                         sizeof categoryTable.rows[k].name / 2, k);
  for (int32_t k = 1; k <= numberTable.count && k <= kMaxNumberRows; ++k)
    index.numbers.add(numberTable.rows[k].number,
                      sizeof numberTable.rows[k].number / 2, k);
  index.categories.sort();
  index.numbers.sort();
}

void tickCategories(const TextIndex& index, std::u16string_view token,
                    ReplyKind kind) {
  index.forEachRow(token, [kind](int32_t k) {
    CategoryEntry& row = categoryTable.rows[k];
    setFlag(row.selectedMain, row.selectedSecond, kind);
  });
}

void tickNumbers(const TextIndex& index, std::u16string_view token,
                 ReplyKind kind) {
  index.forEachRow(token, [kind](int32_t k) {
    NumberEntry& row = numberTable.rows[k];
    setFlag(row.selectedMain, row.selectedSecond, kind);
  });
}

using TokenAction = void (*)(const TextIndex& index, std::u16string_view token,
                             ReplyKind kind);

// One pass over one file: its first line's tokens, each handed to `action`.
void applyPass(const char16_t* path, ReplyKind kind, const TextIndex& index,
               TokenAction action) {
  plat::HANDLE file =
      plat::CreateFileW(path, plat::GENERIC_READ, plat::FILE_SHARE_READ,
                        nullptr, plat::OPEN_EXISTING,
                        plat::FILE_ATTRIBUTE_NORMAL, nullptr);
  if (!isValid(file)) return;
  std::u16string line;
  if (readSelectionLine(file, line)) {
    const std::u16string_view rest(line);
    size_t start = 0;
    for (size_t at = 0; at <= rest.size(); ++at) {
      if (at < rest.size() && rest[at] != u';') continue;
      // Runs of ";" give no empty token.
      if (at > start) action(index, rest.substr(start, at - start), kind);
      start = at + 1;
    }
  }
  plat::CloseHandle(file);
}

}  // namespace

const char16_t* selectionFilePath(ReplyKind kind) {
  return kind == ReplyKind::main ? kMainPath : kSecondPath;
}

void writeSelectionFile(ReplyKind kind) {
  const char16_t* path = selectionFilePath(kind);
  const char16_t* temp =
      kind == ReplyKind::main ? kMainTempPath : kSecondTempPath;
  plat::DeleteFileW(temp);  // left over from an earlier failure, if any
  plat::HANDLE file = plat::CreateFileW(
      temp, plat::GENERIC_WRITE, plat::FILE_SHARE_READ | plat::FILE_SHARE_WRITE,
      nullptr, plat::CREATE_ALWAYS, plat::FILE_ATTRIBUTE_NORMAL, nullptr);
  if (!isValid(file)) return;
  const bool written =
      plat::SetFilePointer(file, 0, nullptr, plat::FILE_BEGIN) == 0 &&
      writeTicks(file, kind);
  const bool closed = plat::CloseHandle(file) != 0;
  if (!written || !closed ||
      plat::MoveFileExW(temp, path,
                        plat::MOVEFILE_REPLACE_EXISTING |
                            plat::MOVEFILE_WRITE_THROUGH) == 0)
    plat::DeleteFileW(temp);
}

void applySelectionFiles() {
  RowIndexes index;
  indexRows(index);
  for (ReplyKind kind : {ReplyKind::main, ReplyKind::second}) {
    const char16_t* path = selectionFilePath(kind);
    applyPass(path, kind, index.categories, tickCategories);
    applyPass(path, kind, index.numbers, tickNumbers);
  }
}

bool readSelectionLine(plat::HANDLE file, std::u16string& line) {
  ByteReader bytes(file);
  std::string raw;
  char byte = 0;
  for (;;) {
    if (!bytes.next(&byte)) return false;
    if (byte == '\r') {
      char dropped;
      const bool more = bytes.next(&dropped);
      if (raw.empty()) {
        if (!more) return false;
        continue;  // an empty line before the first item
      }
      if (!more) return false;
      break;
    }
    // No writer makes a longer line: the rest of one is dropped, and its
    // last kept item is compared as cut, like any other token.
    if (raw.size() < kSelectionLineBytes) raw.push_back(byte);
  }
  // A character takes at least one byte, so never more units than bytes.
  std::u16string converted(raw.size() + 1, u'\0');
  const int32_t units = plat::MultiByteToWideChar(
      plat::CP_ACP, 0, raw.c_str(), -1, &converted[0],
      static_cast<int32_t>(converted.size()));
  if (units <= 0) return false;
  converted.resize(textLength(converted.c_str(), static_cast<size_t>(units)));
  line = std::move(converted);
  return true;
}
