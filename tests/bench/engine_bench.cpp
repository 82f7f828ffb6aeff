// The cost of the worst caller identification (two full scans of a full
// number table, ignoring letter case) next to a plain scan of the same
// numbers, and a check that no reply path touches the heap: the radio
// thread must not allocate while a call comes in.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "engine/sender.h"
#include "engine/settings.h"
#include "engine/tables.h"
#include "engine/text.h"
#include "engine/tracker.h"
#include "platform/common/radio_records.h"
#include "platform/fake/device.h"
#include "platform/thread.h"
#include "platform/timer.h"
#include "tests/bench/fastest_runs.h"
#include "tests/bench/seeded_picks.h"

// Every operator new in the process passes here; the paths are measured by
// the difference across them.
namespace {
size_t heapAllocations = 0;

void* allocate(size_t size) {
  ++heapAllocations;
  if (void* p = std::malloc(size != 0 ? size : 1)) return p;
  throw std::bad_alloc();
}

void* allocateAligned(size_t size, std::align_val_t align) {
  ++heapAllocations;
  const size_t a = static_cast<size_t>(align);
  if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
  throw std::bad_alloc();
}
}  // namespace

void* operator new(size_t n) { return allocate(n); }
void* operator new[](size_t n) { return allocate(n); }
void* operator new(size_t n, const std::nothrow_t&) noexcept {
  ++heapAllocations;
  return std::malloc(n != 0 ? n : 1);
}
void* operator new[](size_t n, const std::nothrow_t& t) noexcept {
  return operator new(n, t);
}
void* operator new(size_t n, std::align_val_t a) { return allocateAligned(n, a); }
void* operator new[](size_t n, std::align_val_t a) {
  return allocateAligned(n, a);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, size_t, std::align_val_t) noexcept {
  std::free(p);
}

namespace {

constexpr char16_t kCaller[] = u"+49 170 1234567";

std::vector<uint8_t> callerRecord;
std::vector<uint8_t> otherRecord;
uint8_t ringInfo[plat::RILRINGINFO_SIZE];
uint8_t connectInfo[plat::RILCONNECTINFO_SIZE];

intptr_t windowProc(plat::HWND, uint32_t message, uintptr_t wParam, intptr_t) {
  if (message == plat::WM_TIMER && wParam == IDT_REPLY) onReplyTimer();
  return 0;
}

void put(char16_t (&target)[66], const std::string& ascii) {
  size_t n = 0;
  for (; n < ascii.size() && n + 1 < 66; ++n) target[n] = ascii[n];
  target[n] = 0;
}

// 1000 phone-book numbers in the formats people type, a tenth of them
// sharing all but the last digits with the caller; none equals it.
void fillNumberTable() {
  SeededPicks picks(12345);
  for (int32_t k = 1; k <= kMaxNumberRows; ++k) {
    std::string number;
    switch (picks.below(6)) {
      case 0:  // the caller's prefix, a different or extra last digit
        number = "+49 170 123456" + picks.digits(1 + picks.below(2));
        if (number == "+49 170 1234567") number = "+49 170 1234568";
        break;
      case 1:
        number =
            "+49 1" + picks.digits(2) + " " + picks.digits(6 + picks.below(3));
        break;
      case 2:
        number = "01" + picks.digits(2) + " " + picks.digits(7);
        break;
      case 3:
        number = "+44 20 " + picks.digits(4) + " " + picks.digits(4);
        break;
      case 4:
        number = "0" + picks.digits(2 + picks.below(3)) + " " +
                 picks.digits(5 + picks.below(4));
        break;
      default:
        number = "+" + picks.digits(1 + picks.below(3)) +
                 picks.digits(6 + picks.below(7));
        break;
    }
    NumberEntry& row = numberTable.rows[k];
    put(row.number, number);
    row.selectedMain = 1;
    row.selectedSecond = 1;
  }
  numberTable.count = kMaxNumberRows;
}

void fillText(char16_t (&text)[kReplyTextCapacity], const char* ascii) {
  size_t n = 0;
  for (; ascii[n] != 0 && n + 1 < kReplyTextCapacity; ++n) text[n] = ascii[n];
  text[n] = 0;
}

// A fresh process with the worst-case table and rules.
void setUp() {
  fake::reset();
  resetCallState();
  resetReplySettings();
  resetTables();
  mainWindow = fake::createWindow(windowProc);
  fillNumberTable();
  replySettings.secondEnabled = 1;
  replySettings.secondMode = secondOnlySelected;
  replySettings.mainMode = mainOnlySelected;
  fillText(replySettings.mainText, "Sorry, I cannot take your call now. I will call you back.");
  fillText(replySettings.secondText, "Driving at the moment, back soon.");
  callerRecord = makeCallerRecord("+49 170 1234567");
  otherRecord = makeCallerRecord("+49 171 7654321");
}

bool matchesNoRow() {
  for (int32_t k = 1; k <= numberTable.count; ++k)
    if (textEqualsIgnoreCase(numberTable.rows[k].number, kCaller)) return false;
  return true;
}

void notify(uint32_t code, const void* payload, uint32_t size) {
  onNotify(code, payload, size, kRadioCallbackParam);
}

void identify(const std::vector<uint8_t>& record) {
  notify(plat::RIL_NOTIFY_CALLERID, record.data(),
         static_cast<uint32_t>(record.size()));
}

void BM_CallerIdentification(benchmark::State& state) {
  setUp();
  if (!matchesNoRow()) {
    state.SkipWithError("a row matches the caller");
    return;
  }
  for (auto _ : state) {
    identify(callerRecord);
    // The device logs each call in a record of over a kilobyte; a log left
    // to grow would push the table out of the cache, which no handset does.
    // Emptying it costs a lock, counted against the engine.
    fake::clearCalls();
  }
  if (callState.eligible) state.SkipWithError("the caller was found");
}

// Exact match, unit by unit: what one pass over the table costs at least.
bool plainScan(const char16_t* number, const NumberTable& table) {
  for (int32_t k = 1; k <= table.count; ++k) {
    const char16_t* a = table.rows[k].number;
    const char16_t* b = number;
    while (*a == *b && *a != 0) ++a, ++b;
    if (*a == *b) return true;
  }
  return false;
}

void BM_PlainScan(benchmark::State& state) {
  setUp();
  const char16_t* number = kCaller;
  for (auto _ : state) {
    benchmark::DoNotOptimize(number);
    benchmark::DoNotOptimize(plainScan(number, numberTable));
    benchmark::ClobberMemory();
  }
}

// Reduces numbers as the Linux phone does, to "+", the country code and
// the digits, for a home country of 49, without the cost of a parser: the
// scan of the keys is measured, not the making of them.
class DigitKeys final : public NumberComparison {
 public:
  void keyOf(const char16_t* number,
             char16_t (&key)[kNumberKeyCapacity]) const override {
    size_t n = 0;
    const auto put = [&](char16_t unit) {
      if (n + 1 < kNumberKeyCapacity) key[n++] = unit;
    };
    put(u'+');
    const char16_t* at = number;
    if (at[0] == u'0' && at[1] == u'0') {
      at += 2;  // the international prefix
    } else if (at[0] == u'0') {
      ++at;  // the national prefix stands for the home country
      put(u'4');
      put(u'9');
    }
    for (; *at != 0; ++at)
      if (*at >= u'0' && *at <= u'9') put(*at);
    key[n] = 0;
  }
  Placement placeOf(const char16_t*) const override {
    return Placement::unknown;
  }
};

DigitKeys digitKeys;

void BM_KeyedIdentification(benchmark::State& state) {
  setUp();
  setNumberComparison(&digitKeys);
  makeNumberKeys();
  for (auto _ : state) {
    identify(callerRecord);
    fake::clearCalls();
  }
  if (callState.eligible) state.SkipWithError("the caller was found");
  setNumberComparison(nullptr);
  makeNumberKeys();
}

BENCHMARK(BM_CallerIdentification)
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", fastest);
BENCHMARK(BM_KeyedIdentification)
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", fastest);
BENCHMARK(BM_PlainScan)
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", fastest);

// The allocations made over `iterations` runs of `body`, and whether it sent
// `replies` messages each time.
struct Count {
  size_t allocations;
  bool repliesAsExpected;
};

template <typename Body>
Count countAllocations(int iterations, size_t replies, Body body) {
  setUp();
  replySettings.mainMode = mainAnyNumber;
  replySettings.secondEnabled = 0;
  bool asExpected = true;
  const size_t before = heapAllocations;
  for (int i = 0; i < iterations; ++i) {
    body();
    asExpected = asExpected &&
                 fake::countCalls(fake::Op::SmsSendMessage) == replies &&
                 fake::droppedCalls() == 0;
    fake::clearCalls();
  }
  return {heapAllocations - before, asExpected};
}

}  // namespace

int main(int argc, char** argv) {
  constexpr int kIterations = 10000;

  // A counter that missed allocations would report every path clean.
  const size_t probe = heapAllocations;
  int* allocated = new int(1);
  benchmark::DoNotOptimize(allocated);
  delete allocated;
  if (heapAllocations == probe) {
    std::printf("operator new is not counted\n");
    return 1;
  }

  // Rings, answer, hang up: nothing is sent.
  const Count notification = countAllocations(kIterations, 0, [] {
    identify(callerRecord);
    notify(kRingCode, ringInfo, sizeof ringInfo);
    notify(kConnectCode, connectInfo, sizeof connectInfo);
    notify(kCallEndCode, nullptr, 0);
  });
  // Enough rings to arm the timer, then its expiry sends.
  const Count timer = countAllocations(kIterations, 1, [] {
    identify(callerRecord);
    for (int r = 0; r <= replySettings.ringsBeforeReply; ++r)
      notify(kRingCode, ringInfo, sizeof ringInfo);
    fake::advanceClock(kReplyDelayMs);
    notify(kCallEndCode, nullptr, 0);
  });
  // A direct send in an answered call, then the caller's next call rings
  // and ends unanswered; that call identifies its caller again, since an
  // answered call forgets it. Two callers take turns, so no call depends on
  // how the last one left the guard.
  bool other = false;
  const Count send = countAllocations(kIterations, 2, [&other] {
    replySettings.replyOnCancel = 1;
    other = !other;
    const std::vector<uint8_t>& record = other ? otherRecord : callerRecord;
    identify(record);
    plat::EnterCallLock();
    sendReply();
    plat::LeaveCallLock();
    notify(kConnectCode, connectInfo, sizeof connectInfo);
    notify(kCallEndCode, nullptr, 0);
    identify(record);
    notify(kRingCode, ringInfo, sizeof ringInfo);
    notify(kCallEndCode, nullptr, 0);
  });

  benchmark::Initialize(&argc, argv);
  FastestRunReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  const double notifyUs = reporter.times["BM_CallerIdentification"];
  const double scanUs = reporter.times["BM_PlainScan"];
  if (notifyUs > 0 && scanUs > 0) {
    std::printf("processor time, fastest run of each:\n");
    std::printf("caller identification, 1000 rows, two scans: %.2f us\n",
                notifyUs);
    std::printf("plain scan of the same 1000 numbers: %.2f us\n", scanUs);
    std::printf("ratio to one plain scan: %.2f\n", notifyUs / scanUs);
    std::printf("ratio to two plain scans (the cost of ignoring case): %.2f\n",
                notifyUs / (2 * scanUs));
  }
  const double keyedUs = reporter.times["BM_KeyedIdentification"];
  if (keyedUs > 0 && scanUs > 0) {
    std::printf("caller identification against the keyed table, two scans "
                "and the caller's key: %.2f us\n", keyedUs);
    std::printf("ratio to two plain scans: %.2f\n", keyedUs / (2 * scanUs));
  }
  std::printf("heap allocations: notification %zu, timer %zu, send %zu\n",
              notification.allocations, timer.allocations, send.allocations);

  bool ok = notification.allocations == 0 && timer.allocations == 0 &&
            send.allocations == 0;
  const struct {
    const char* name;
    const Count& count;
  } paths[] = {{"notification", notification}, {"timer", timer}, {"send", send}};
  for (const auto& path : paths) {
    if (path.count.repliesAsExpected) continue;
    std::printf("the %s path did not send the replies it should\n", path.name);
    ok = false;
  }
  // A run whose result was wrong measured something else.
  if (reporter.failed != 0) {
    std::printf("%d runs did not do what they measure\n", reporter.failed);
    ok = false;
  }
  return ok ? 0 : 1;
}
