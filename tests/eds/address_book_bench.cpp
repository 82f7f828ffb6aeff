// How long the contact import takes from the session's address book
// (tools/address_book_bench.sh fills a private one): the first import,
// which connects, and the fastest and median of the imports after it, as
// the daemon makes them at each change. Exits non-zero when an import does
// not read the expected number of rows.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/tables.h"
#include "store/contact_import.h"

namespace {

double importMs() {
  resetTables();
  const auto start = std::chrono::steady_clock::now();
  const bool read = importContacts(nullptr);
  const std::chrono::duration<double, std::milli> took =
      std::chrono::steady_clock::now() - start;
  return read ? took.count() : -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: address_book_bench ROWS RUNS\n");
    return 2;
  }
  const int rows = std::atoi(argv[1]);
  const int runs = std::max(1, std::atoi(argv[2]));
  const double first = importMs();
  std::vector<double> times;
  for (int i = 0; i < runs && first >= 0; ++i) {
    times.push_back(importMs());
    if (times.back() < 0 || numberTable.count != rows) break;
  }
  if (first < 0 || times.empty() || times.back() < 0 ||
      numberTable.count != rows) {
    std::fprintf(stderr, "address_book_bench: %d rows read, %d expected\n",
                 static_cast<int>(numberTable.count), rows);
    return 1;
  }
  std::sort(times.begin(), times.end());
  std::printf("import of %d rows from the address book: first %.1f ms "
              "(connecting), then fastest %.1f ms, median %.1f ms of %d; "
              "%d categories\n",
              rows, first, times.front(), times[times.size() / 2],
              static_cast<int>(times.size()),
              static_cast<int>(categoryTable.count));
  return 0;
}
