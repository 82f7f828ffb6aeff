#!/usr/bin/env bash
# The contact import from the session's address book: a private
# evolution-data-server (tests/eds/eds_env.sh) filled with ROWS contacts of
# one number each through libebook, then imported RUNS times by an
# optimised build without sanitizers; prints what address_book_bench
# measures. The bench preset has no Linux phone backend, so this builds its
# own directory (ADDRESS_BOOK_BENCH_DIR, default build/address-book-bench).
# Usage: address_book_bench.sh [ROWS [RUNS]] (default 1000 and 20).
set -euo pipefail
cd "$(dirname "$0")/.."
rows=${1:-1000}
runs=${2:-20}
dir=${ADDRESS_BOOK_BENCH_DIR:-build/address-book-bench}
cmake --preset native -B "$dir" -DCMAKE_BUILD_TYPE=Release \
  -DVANTOREL_SANITIZE= >/dev/null
cmake --build "$dir" --target address_book_bench eds_contacts >/dev/null
export EDS_CONTACTS=$PWD/$dir/tests/eds/eds_contacts
. tests/eds/eds_env.sh
trap eds_stop EXIT
eds_start
eds_contacts many "$rows"
# The program's own folder empty, so that "auto" finds the address book.
XDG_CONFIG_HOME=$EDS_DIR/vantorel-config \
  "$dir/tests/eds/address_book_bench" "$rows" "$runs"
