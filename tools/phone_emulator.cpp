// The phone emulator: places calls into the running program by sending radio
// notification records to the radio stand-in's channel
// (platform/win32/radio_channel.h), and prints each record it sent, or for a
// series of calls one line at the end. The
// command line is in kEmulatorUsage; docs/phone-emulator.md shows examples.
//
// Exit code: 0 every record delivered, 1 a failure (unreadable script, a
// record not delivered), 2 a usage error, 3 no running program found.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/win32/radio_channel.h"
#include "platform/win32/wide_utf8.h"
#include "platform/win32/win32.h"
#include "tools/call_player.h"
#include "tools/emulator_command.h"
#include "tools/script_file.h"

namespace {

constexpr int kFailed = 1;
constexpr int kUsageError = 2;
constexpr int kNoProgram = 3;

// Milliseconds on the performance counter: the tick count moves in steps of
// up to 16 ms, too coarse for a series' rate.
uint64_t nowMs() {
  LARGE_INTEGER count, frequency;
  QueryPerformanceCounter(&count);
  QueryPerformanceFrequency(&frequency);
  return static_cast<uint64_t>(count.QuadPart) * 1000 /
         static_cast<uint64_t>(frequency.QuadPart);
}

// Prints each record as it goes out, with the time since the call began.
struct Printer : CallPlayer::Listener {
  void onSent(const SentRecord& record) override {
    std::printf("%7llu ms  code 0x%08X  %4u bytes  %s%s\n",
                static_cast<unsigned long long>(record.atMs),
                static_cast<unsigned>(record.code),
                static_cast<unsigned>(record.payload.size()),
                describeRecord(record.code, record.payload).c_str(),
                record.delivered ? "" : "  NOT DELIVERED");
    std::fflush(stdout);
    if (!record.delivered)
      std::fprintf(stderr,
                   "phone_emulator: the program did not take the record "
                   "(did it end?)\n");
  }
  void onFinished(uint64_t, bool) override {}
};

// Places the calls of a series one after another on one connection, with
// only the delays the calls themselves have, and prints one line at the end:
// a soak of thousands of calls is not slowed down by a process start or a
// log line per record.
int sendSeries(void* channel, const EmulatorCommand& command) {
  CallOptions options = command.seriesCall;
  uint64_t records = 0;
  const uint64_t start = nowMs();
  for (uint32_t call = 0; call < command.seriesCalls; ++call) {
    options.number = seriesNumber(command.seriesPrefix, call);
    for (const CallStep& step : buildCall(options)) {
      if (step.delayMs != 0) ::Sleep(step.delayMs);
      if (!radio_channel::sendRecord(
              channel, step.code, step.payload.data(),
              static_cast<uint32_t>(step.payload.size()))) {
        std::fprintf(stderr,
                     "phone_emulator: the program did not take record %llu "
                     "(%s of call %u from %s; did it end?)\n",
                     static_cast<unsigned long long>(records + 1),
                     describeRecord(step.code, step.payload).c_str(),
                     static_cast<unsigned>(call + 1), options.number.c_str());
        return kFailed;
      }
      ++records;
    }
  }
  const double seconds = static_cast<double>(nowMs() - start) / 1000.0;
  std::printf(
      "series: %u calls, %llu records in %.3f s: %.1f calls per "
      "second\n",
      static_cast<unsigned>(command.seriesCalls),
      static_cast<unsigned long long>(records), seconds,
      seconds > 0 ? command.seriesCalls / seconds : 0.0);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(utf8FromWide(argv[i]));

  EmulatorCommand command;
  std::string error;
  if (!parseEmulatorCommand(args, &command, &error)) {
    std::fprintf(stderr, "phone_emulator: %s\n\n%s", error.c_str(),
                 kEmulatorUsage);
    return kUsageError;
  }
  if (command.help) {
    std::fputs(kEmulatorUsage, stdout);
    return 0;
  }
  if (!command.scriptPath.empty()) {
    if (!loadCallScript(wideFromUtf8(command.scriptPath), &command.steps,
                        &error)) {
      std::fprintf(stderr, "phone_emulator: %s: %s\n",
                   command.scriptPath.c_str(), error.c_str());
      return kFailed;
    }
  }

  void* channel = radio_channel::findChannel(command.waitMs);
  if (channel == nullptr) {
    std::fprintf(stderr,
                 "phone_emulator: no running program found (nothing has "
                 "registered with the radio stand-in within %u ms)\n",
                 static_cast<unsigned>(command.waitMs));
    return kNoProgram;
  }
  int result;
  if (command.seriesCalls != 0) {
    result = sendSeries(channel, command);
  } else {
    Printer printer;
    CallPlayer player(
        [channel](uint32_t code, const std::vector<uint8_t>& payload) {
          return radio_channel::sendRecord(
              channel, code, payload.data(),
              static_cast<uint32_t>(payload.size()));
        },
        &printer);
    player.play(command.steps);
    result = player.wait() ? 0 : kFailed;
  }
  radio_channel::closeChannel(channel);
  return result;
}
