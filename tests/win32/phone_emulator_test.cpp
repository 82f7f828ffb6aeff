// The phone emulator: the calls its command line builds, and, run as a
// process of its own, the records that reach this process's radio
// registration. The first test must run before this process registers.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "platform/win32/radio_channel.h"
#include "tests/win32/support.h"
#include "tools/emulator_command.h"

namespace {

constexpr uint32_t kCallerId = 0x00080001u;

// On the performance counter, which is finer than the tick count.
double nowMs() {
  // Milliseconds are count × 1000 / frequency, so a count of 5,000,000 at a frequency of
  // 10,000,000 gives 500. Only differences between two calls are used, so the counter's starting
  // point does not matter.
  LARGE_INTEGER count, frequency;
  QueryPerformanceCounter(&count);
  QueryPerformanceFrequency(&frequency);
  return static_cast<double>(count.QuadPart) * 1000.0 /
         static_cast<double>(frequency.QuadPart);
}

// One record as the callback saw it. atMs is the arrival time, used to check the gap to the record
// before.
struct Received {
  uint32_t code;
  std::vector<uint8_t> payload;
  double atMs;
};

// The callback and takeReceived may run on different threads, so every access to the list goes
// through this mutex.
std::mutex receivedMutex;
std::vector<Received> received;

// Copies the payload into the list rather than keeping the pointer. A null payload becomes an
// empty vector whatever size says. The time is taken under the lock, so list order and time order
// agree.
void recordNotify(uint32_t code, const void* payload, uint32_t size,
                  uint32_t /*param*/) {
  const auto* bytes = static_cast<const uint8_t*>(payload);
  std::lock_guard<std::mutex> guard(receivedMutex);
  received.push_back(Received{code,
                              bytes == nullptr
                                  ? std::vector<uint8_t>()
                                  : std::vector<uint8_t>(bytes, bytes + size),
                              nowMs()});
}

// Swaps the list out under the lock and leaves it empty. Tests call it before a run to drop older
// records and after it to get only that run's records.
std::vector<Received> takeReceived() {
  std::lock_guard<std::mutex> guard(receivedMutex);
  std::vector<Received> out;
  out.swap(received);
  return out;
}

// The static lambda registers once per process, on the first call. Every later call returns the
// cached result, so a failed registration is not retried. The first test must run before anything
// calls this, because it checks that no channel exists yet.
bool registered() {
  static const bool ok = [] {
    plat::HRIL ril = nullptr;
    return plat::RIL_Initialize(1, nullptr, recordNotify, plat::RIL_NCLASS_ALL,
                                0, &ril) == S_OK;
  }();
  return ok;
}

// Runs phone_emulator.exe, built in the tools folder of this build.
DWORD runEmulator(const std::vector<std::wstring>& args) {
  // L"" before the macro makes its string literal wide. Forward slashes are then turned into
  // backslashes for the Windows path.
  std::wstring path = L"" PHONE_EMULATOR;
  for (wchar_t& c : path)
    if (c == L'/') c = L'\\';
  // Starts at 99, a value no test expects.
  DWORD exitCode = 99;
  EXPECT_TRUE(support::runHelper(path.c_str(), args, &exitCode));
  return exitCode;
}

// The caller's number as the program reads it: UTF-16 from byte 24.
std::wstring numberIn(const std::vector<uint8_t>& payload) {
  // Reads little-endian 16-bit units from byte 24 until a zero unit or until fewer than two bytes
  // remain. For example, bytes '+',0,'4',0 give L"+4". A surrogate pair comes back as its two
  // units, which is what a 16-bit wchar_t string holds.
  std::wstring out;
  for (size_t at = 24; at + 1 < payload.size(); at += 2) {
    const wchar_t unit =
        static_cast<wchar_t>(payload[at] | payload[at + 1] << 8);
    if (unit == 0) break;
    out.push_back(unit);
  }
  return out;
}

std::vector<std::string> narrow(const std::vector<const char*>& args) {
  return std::vector<std::string>(args.begin(), args.end());
}

// CREATE_ALWAYS truncates an existing file, so the same path can be rewritten with a second
// script. The handle is closed before the written-size check, so a short write does not leak it.
// The ASSERTs only return from this function, which is why callers wrap it in
// ASSERT_NO_FATAL_FAILURE.
void writeFile(const std::wstring& path, const std::string& text) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr,
                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written,
            nullptr);
  ::CloseHandle(file);
  ASSERT_EQ(written, text.size());
}

// One expected step: its code, payload size and delay measured from the previous record.
struct Record {
  uint32_t code;
  size_t size;
  uint32_t delayMs;  // after the record before it
};

}  // namespace

// With no registered program, the emulator looks for 200 ms and exits with 3. The 180 ms lower
// bound leaves 20 ms for clock granularity.
TEST(PhoneEmulator, ExitsWithThreeWhenNoProgramHasRegistered) {
  ASSERT_EQ(radio_channel::findChannel(), nullptr)
      << "another process owns the radio channel";
  const double start = nowMs();
  EXPECT_EQ(runEmulator({L"call", L"+4917012345678", L"--wait", L"200"}), 3u);
  // It looked for the program for the time it was given.
  EXPECT_GE(nowMs() - start, 180.0);
}

// Default call: waitMs 2000, a 1576-byte caller record, then the first ring at 0. Two more rings
// follow 3000 ms apart, and the end comes 3000 ms after the last ring.
TEST(PhoneEmulator, BuildsTheDefaultCall) {
  EmulatorCommand command;
  std::string error;
  ASSERT_TRUE(
      parseEmulatorCommand(narrow({"call", "+49 170 1"}), &command, &error))
      << error;
  EXPECT_EQ(command.waitMs, 2000u);
  const std::vector<Record> want = {{kCallerId, 1576, 0},
                                    {kRingCode, 32, 0},
                                    {kRingCode, 32, 3000},
                                    {kRingCode, 32, 3000},
                                    {kCallEndCode, 0, 3000}};
  ASSERT_EQ(command.steps.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(command.steps[i].code, want[i].code);
    EXPECT_EQ(command.steps[i].payload.size(), want[i].size);
    EXPECT_EQ(command.steps[i].delayMs, want[i].delayMs);
  }
  EXPECT_EQ(command.steps[0].payload, makeCallerRecord("+49 170 1"));

  // An answered call hangs up after the default talk time.
  ASSERT_TRUE(parseEmulatorCommand(
      narrow({"call", "1", "--answer-after", "700", "--wait", "9"}), &command,
      &error));
  // --answer-after adds a connect step 700 ms after the third ring. The end follows 5000 ms later,
  // the default talk time. waitMs takes the 9 as given.
  ASSERT_EQ(command.steps.size(), 6u);
  EXPECT_EQ(command.steps[4].code, kConnectCode);
  EXPECT_EQ(command.steps[4].delayMs, 700u);
  EXPECT_EQ(command.steps[5].code, kCallEndCode);
  EXPECT_EQ(command.steps[5].delayMs, 5000u);
  EXPECT_EQ(command.waitMs, 9u);
}

// Each of these must fail with a non-empty error. Limits include rings above 1000, 2^32 for a
// 32-bit interval, series counts 0 and 1000001 (1000000 is accepted below), and an 18-character
// prefix (17 is accepted below).
TEST(PhoneEmulator, RefusesCommandLinesThatDoNotFitTheUsage) {
  const std::vector<std::vector<const char*>> bad = {
      {},
      {"dial", "1"},
      {"call"},
      {"call", "1", "2"},
      {"call", "1", "--rings"},
      {"call", "1", "--rings", "-1"},
      {"call", "1", "--rings", "3x"},
      {"call", "1", "--rings", "1001"},
      {"call", "1", "--interval", "4294967296"},
      {"call", "1", "--answer-after", "5", "--reject-after", "5"},
      {"call", "1", "--leave-ringing", "--answer-after", "5"},
      {"call", "1", "--talk", "5"},
      {"call", "1", "--ring", "5"},
      {"play"},
      {"play", "a.txt", "b.txt"},
      {"play", "a.txt", "--rings", "3"},
      {"series", "5"},
      {"series", "0", "+49"},
      {"series", "1000001", "+49"},
      {"series", "5", "+49", "7"},
      {"series", "5", "+49170123456789012"},  // 18 characters
      {"series", "5", "+49", "--talk", "5"},
  };
  for (const auto& args : bad) {
    std::string line;
    for (const char* arg : args) line += std::string(arg) + " ";
    SCOPED_TRACE(line);
    EmulatorCommand command;
    std::string error;
    EXPECT_FALSE(parseEmulatorCommand(narrow(args), &command, &error));
    EXPECT_FALSE(error.empty());
  }
  // The process says so with its exit code, before looking for a program.
  EXPECT_EQ(runEmulator({L"call", L"1", L"--rings", L"x"}), 2u);
  EXPECT_EQ(runEmulator({}), 2u);
  EXPECT_EQ(runEmulator({L"--help"}), 0u);
}

TEST(PhoneEmulator, ASeriesPlacesEachCallFromANumberOfItsOwn) {
  EmulatorCommand command;
  std::string error;
  ASSERT_TRUE(parseEmulatorCommand(
      narrow({"series", "1000000", "+4917012345678901", "--rings", "1",
              "--reject-after", "0"}),
      &command, &error))
      << error;
  EXPECT_EQ(command.seriesCalls, 1000000u);
  EXPECT_EQ(command.seriesCall.rings, 1u);
  // seriesNumber appends the call index padded to six digits: 42 becomes 000042 and 999999 stays
  // 999999.
  EXPECT_EQ(seriesNumber(command.seriesPrefix, 999999),
            "+4917012345678901999999");
  EXPECT_EQ(seriesNumber("+49", 42), "+49000042");

  ASSERT_TRUE(registered());
  takeReceived();
  EXPECT_EQ(runEmulator({L"series", L"4", L"+49170", L"--rings", L"2",
                         L"--interval", L"0", L"--reject-after", L"0"}),
            0u);
  const std::vector<Received> got = takeReceived();
  // Each of the four calls sends a caller record, two rings and an end, the end coming at once
  // because of --reject-after 0.
  ASSERT_EQ(got.size(), 4u * 4u);
  for (size_t call = 0; call < 4; ++call) {
    SCOPED_TRACE(call);
    EXPECT_EQ(got[call * 4].code, kCallerId);
    // The expected suffix is five zeros plus one digit, which only holds for call indexes below
    // 10.
    EXPECT_EQ(numberIn(got[call * 4].payload),
              L"+49170" + std::wstring(L"00000") + std::to_wstring(call));
    EXPECT_EQ(got[call * 4 + 1].payload.size(), 32u);
    EXPECT_EQ(got[call * 4 + 2].payload.size(), 32u);
    EXPECT_TRUE(got[call * 4 + 3].payload.empty());
  }
}

TEST(PhoneEmulator, DescribesRecordsAsTheProgramTellsThemApart) {
  // The UTF-8 number, including a four-byte character, comes back unchanged in the description. An
  // empty number is described as "(no number)".
  EXPECT_EQ(describeRecord(kCallerId,
                           makeCallerRecord("+49 \xC3\x84 \xF0\x9F\x93\x9E")),
            "caller identification +49 \xC3\x84 \xF0\x9F\x93\x9E");
  EXPECT_EQ(describeRecord(0x00081201u, makeCallerRecord("")),
            "caller identification (no number)");
  EXPECT_EQ(describeRecord(kRingCode, std::vector<uint8_t>(32)), "ring");
  // The kind follows the payload size, not the code: code 0x1234 with 16 bytes is a connect, while
  // a 31-byte record with the ring code is not a call notification.
  EXPECT_EQ(describeRecord(0x1234, std::vector<uint8_t>(16)), "connect");
  EXPECT_EQ(describeRecord(kCallEndCode, {}), "end");
  EXPECT_EQ(describeRecord(kRingCode, std::vector<uint8_t>(31)),
            "not a call notification");
}

TEST(PhoneEmulator, CallsReachTheRegisteredProcessRecordByRecord) {
  ASSERT_TRUE(registered());
  struct Case {
    const wchar_t* what;
    std::vector<std::wstring> args;
    std::vector<Record> want;
  };
  // Answered: connect 60 ms after the last ring, end 90 ms after that. Left ringing sends no end
  // record. With no rings, the end follows the caller record directly.
  const Case cases[] = {
      {L"answered",
       {L"--rings", L"2", L"--interval", L"120", L"--answer-after", L"60",
        L"--talk", L"90"},
       {{kCallerId, 1576, 0},
        {kRingCode, 32, 0},
        {kRingCode, 32, 120},
        {kConnectCode, 16, 60},
        {kCallEndCode, 0, 90}}},
      {L"rejected",
       {L"--rings", L"1", L"--interval", L"500", L"--reject-after", L"80"},
       {{kCallerId, 1576, 0}, {kRingCode, 32, 0}, {kCallEndCode, 0, 80}}},
      {L"left ringing",
       {L"--rings", L"3", L"--interval", L"70", L"--leave-ringing"},
       {{kCallerId, 1576, 0},
        {kRingCode, 32, 0},
        {kRingCode, 32, 70},
        {kRingCode, 32, 70}}},
      {L"no rings",
       {L"--rings", L"0", L"--reject-after", L"0"},
       {{kCallerId, 1576, 0}, {kCallEndCode, 0, 0}}},
  };
  // A number with a blank, a letter outside ASCII and one outside the BMP,
  // to show it passes the command line and the UTF-16 record unchanged.
  const std::wstring number = L"+49 170 \u00C4\U0001F4DE";
  for (const Case& c : cases) {
    SCOPED_TRACE(support::toUtf8(c.what));
    takeReceived();
    std::vector<std::wstring> args = {L"call", number};
    args.insert(args.end(), c.args.begin(), c.args.end());
    EXPECT_EQ(runEmulator(args), 0u);
    const std::vector<Received> got = takeReceived();
    ASSERT_EQ(got.size(), c.want.size());
    for (size_t i = 0; i < got.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(got[i].code, c.want[i].code);
      EXPECT_EQ(got[i].payload.size(), c.want[i].size);
      // Only that the emulator waited (less 2 ms for the clocks): how much
      // longer it took depends on the machine.
      if (i > 0) {
        // The 2 ms allowance works like this: a delay of 120 measured as 118.5 gives 120.5, which
        // passes.
        EXPECT_GE(got[i].atMs - got[i - 1].atMs + 2, c.want[i].delayMs);
      }
    }
    // The whole number is compared, including the surrogate pair of the last character.
    EXPECT_EQ(numberIn(got[0].payload), number);
  }
}

// The script is parsed here to get the expected steps, and the played records must match them code
// for code and byte for byte.
TEST(PhoneEmulator, PlaysAScriptRecordForRecord) {
  ASSERT_TRUE(registered());
  const std::string script =
      "# answered after one ring\n"
      "0 callerid +4917012345678\n"
      "0 ring\n"
      "50 connect\n"
      "0 notify 0x12345678 7 ab\n"
      "20 end\n";
  std::vector<CallStep> want;
  std::string error;
  ASSERT_TRUE(parseCallScript(script, &want, &error)) << error;
  const std::wstring path = support::freshTempPath(L"emulator-script");
  ASSERT_NO_FATAL_FAILURE(writeFile(path, script));
  takeReceived();
  EXPECT_EQ(runEmulator({L"play", path}), 0u);
  const std::vector<Received> got = takeReceived();
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(got[i].code, want[i].code);
    EXPECT_EQ(got[i].payload, want[i].payload);
  }

  // A script that cannot be read or does not parse sends nothing.
  ASSERT_NO_FATAL_FAILURE(writeFile(path, "0 ring\nsoon end\n"));
  // "soon" is not a delay, so parsing fails with exit 1. The valid "0 ring" before it is not sent
  // either: the script is parsed whole before anything goes out.
  EXPECT_EQ(runEmulator({L"play", path}), 1u);
  DeleteFileW(path.c_str());
  // A missing file also exits with 1. The empty list afterwards covers both failed runs.
  EXPECT_EQ(runEmulator({L"play", path}), 1u);
  EXPECT_TRUE(takeReceived().empty());
}
