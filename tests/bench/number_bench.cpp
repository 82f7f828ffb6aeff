// The Linux phone's comparison of numbers: what making the caller's key
// costs, the identification of a caller against a 1000-row table keyed as
// the phone keys it (both scans and the caller's key) next to a plain scan
// of the same numbers, and the keys of the whole table as an import makes
// them.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/rules.h"
#include "engine/settings.h"
#include "engine/tables.h"
#include "engine/text.h"
#include "platform/linux/phone_numbers.h"
#include "tests/bench/fastest_runs.h"
#include "tests/bench/seeded_picks.h"

namespace {

// Not in the table, in the form the network shows it.
constexpr char16_t kCaller[] = u"+491701234567";

void put(char16_t (&target)[66], const std::string& ascii) {
  size_t n = 0;
  for (; n < ascii.size() && n + 1 < 66; ++n) target[n] = ascii[n];
  target[n] = 0;
}

// German numbers as contacts write them, national and international, with
// a tenth of them one digit away from the caller's.
void fillNumberTable() {
  resetTables();
  SeededPicks picks(4242);
  for (int32_t k = 1; k <= kMaxNumberRows; ++k) {
    std::string number;
    switch (picks.below(4)) {
      case 0:
        number = "0170 123456" + std::to_string(8 + picks.below(2));
        break;
      case 1:
        number = "030 " + picks.digits(4) + " " + picks.digits(4);
        break;
      case 2:
        number = "+49 89 " + picks.digits(7);
        break;
      default:
        number = "+44 20 " + picks.digits(4) + " " + picks.digits(4);
        break;
    }
    put(numberTable.rows[k].number, number);
    numberTable.rows[k].selectedMain = numberTable.rows[k].selectedSecond = 1;
  }
  numberTable.count = kMaxNumberRows;
}

void setUp() {
  linux_numbers::phoneNumbers().setRegion("DE");
  setNumberComparison(&linux_numbers::phoneNumbers());
  resetReplySettings();
  replySettings.secondEnabled = 1;
  replySettings.secondMode = secondOnlySelected;
  replySettings.mainMode = mainOnlySelected;
  fillNumberTable();
  makeNumberKeys();
}

void BM_CallerKey(benchmark::State& state) {
  setUp();
  char16_t key[kNumberKeyCapacity];
  for (auto _ : state) {
    linux_numbers::phoneNumbers().keyOf(kCaller, key);
    benchmark::DoNotOptimize(key);
  }
}

void BM_KeyedIdentification(benchmark::State& state) {
  setUp();
  for (auto _ : state) {
    const RuleOutcome outcome =
        evaluateCaller(kCaller, replySettings, numberTable);
    benchmark::DoNotOptimize(outcome);
    if (outcome.eligible) state.SkipWithError("the caller was found");
  }
}

// The keys' scan alone, the caller's key made once before.
void BM_KeyScan(benchmark::State& state) {
  setUp();
  char16_t key[kNumberKeyCapacity];
  const char16_t* caller = comparedText(kCaller, numberTable, key);
  for (auto _ : state) {
    benchmark::DoNotOptimize(caller);
    benchmark::DoNotOptimize(
        isSelectedCompared(caller, ReplyKind::second, numberTable) ||
        isSelectedCompared(caller, ReplyKind::main, numberTable));
  }
}

// Exact match, unit by unit, over the numbers as written.
void BM_PlainScan(benchmark::State& state) {
  setUp();
  const char16_t* number = kCaller;
  for (auto _ : state) {
    benchmark::DoNotOptimize(number);
    bool found = false;
    for (int32_t k = 1; k <= numberTable.count && !found; ++k) {
      const char16_t* a = numberTable.rows[k].number;
      const char16_t* b = number;
      while (*a == *b && *a != 0) ++a, ++b;
      found = *a == *b;
    }
    benchmark::DoNotOptimize(found);
    benchmark::ClobberMemory();
  }
}

void BM_KeysOfTheTable(benchmark::State& state) {
  setUp();
  for (auto _ : state) makeNumberKeys();
}

BENCHMARK(BM_CallerKey)->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", fastest);
BENCHMARK(BM_KeyedIdentification)->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", fastest);
BENCHMARK(BM_KeyScan)->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", fastest);
BENCHMARK(BM_PlainScan)->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", fastest);
BENCHMARK(BM_KeysOfTheTable)->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", fastest);

}  // namespace

int main(int argc, char** argv) {
  // A table whose keys were not made, or made wrong, measures nothing: a
  // caller in international form must find a row written nationally.
  setUp();
  if (numberTable.keyedBy == nullptr ||
      !isSelected(u"+491701234568", ReplyKind::main)) {
    std::printf("the table has no keys\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  FastestRunReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  const double key = reporter.times["BM_CallerKey"];
  const double keyed = reporter.times["BM_KeyedIdentification"];
  const double scan = reporter.times["BM_KeyScan"];
  const double plain = reporter.times["BM_PlainScan"];
  if (plain > 0) {
    std::printf("processor time, fastest run of each:\n");
    std::printf("the caller's key (libphonenumber): %.2f us\n", key);
    std::printf("caller identification against the keyed 1000-row table, "
                "two scans and the caller's key: %.2f us\n", keyed);
    std::printf("the two scans of the keys alone: %.2f us\n", scan);
    std::printf("plain scan of the same 1000 numbers: %.2f us\n", plain);
    std::printf("ratio of the two key scans to two plain scans: %.2f\n",
                scan / (2 * plain));
    std::printf("ratio of the identification to two plain scans: %.2f\n",
                keyed / (2 * plain));
    std::printf("keys of the 1000 rows, once per import: %.2f ms\n",
                reporter.times["BM_KeysOfTheTable"]);
  }
  if (reporter.failed != 0) {
    std::printf("%d runs did not do what they measure\n", reporter.failed);
    return 1;
  }
  return 0;
}
