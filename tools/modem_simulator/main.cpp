// The AT modem simulator: a modem for ModemManager on an abstract unix
// socket, driven by call scripts (docs/modem-simulator.md).
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <deque>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tools/callscript.h"
#include "tools/modem_simulator/at_modem.h"
#include "tools/modem_simulator/outbox_record.h"
#include "platform/common/utf8.h"

namespace {

// Set by SIGTERM and SIGINT; run checks it between polls, and a signal arriving during poll ends
// that wait with EINTR.
volatile sig_atomic_t stopRequested = 0;
void onSignal(int) { stopRequested = 1; }

// Steps are timed on the monotonic clock, so a change to the wall clock does not move or skip a
// scheduled step.
int64_t nowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return int64_t{t.tv_sec} * 1000 + t.tv_nsec / 1000000;
}

// Machine-readable lines for the harness on standard output.
void event(const std::string& text) {
  std::printf("%s\n", text.c_str());
  // Flushed after each line so that a harness reading a pipe sees each event at once, not when the
  // buffer fills.
  std::fflush(stdout);
}

// Everything else, for a person reading the log, on standard error.
void logLine(const std::string& text) {
  std::fprintf(stderr, "%s %s\n", outboxTimeNow().c_str(), text.c_str());
}

// Printable: the bytes of an AT exchange with CR, LF and controls shown.
std::string shown(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c == '\r') out += "<CR>";
    else if (c == '\n') out += "<LF>";
    else if (c < 0x20 || c == 0x7F) {
      char hex[8];
      // Other control bytes show as two hex digits, so "AT\r" and Ctrl-Z appear as "AT<CR>" and
      // "<1A>".
      std::snprintf(hex, sizeof hex, "<%02X>", c);
      out += hex;
    } else out += static_cast<char>(c);
  }
  return out;
}

// The number a caller-identification step carries: UTF-16LE at byte 24.
std::string callerNumber(const std::vector<uint8_t>& payload) {
  std::u16string units;
  // Units are little-endian pairs from byte 24 up to the first zero unit or the end of the
  // payload. A trailing odd byte is ignored, and a payload of 25 bytes or fewer gives "".
  for (size_t at = 24; at + 1 < payload.size(); at += 2) {
    const char16_t unit = static_cast<char16_t>(payload[at] | payload[at + 1] << 8);
    if (unit == 0) break;
    units += unit;
  }
  return utf8FromUtf16(units);
}

// Each client is kept behind a unique_ptr, so its address stays the same while clients_ grows and
// the Client* given to read stays valid.
struct Client {
  int fd;
  AtSession session;
};

class Simulator {
 public:
  // The sent hook captures `this`, so an outbox record is written from inside a session's input
  // call, before that call returns its reply.
  explicit Simulator(std::string outbox)
      : outbox_(std::move(outbox)),
        modem_(AtModem::Hooks{[this](const WholeSms& sms) { sent(sms); },
                              [](const std::string& what) { logLine(what); },
                              [] { event("answered"); }}) {}

  bool listenOn(const std::string& name);
  int run(int controlFd);

 private:
  void accept();
  void read(Client* client, size_t index);
  void control(const std::string& line);
  void play(const CallStep& step);
  void broadcast(const std::string& bytes);
  void sent(const WholeSms& sms);

  std::string outbox_;
  AtModem modem_;
  int listenFd_ = -1;
  std::vector<std::unique_ptr<Client>> clients_;
  // `due` is an absolute time on nowMs's clock; `script` names the script whose "done" event is
  // sent once this step has played.
  struct Timed {
    int64_t due;
    CallStep step;
    std::string script;  // set on a script's last step
  };
  std::deque<Timed> steps_;
  // The due time of the last queued step, so a second script played during the first starts after
  // the first one's end.
  int64_t lastDue_ = 0;
  bool quit_ = false;
};

bool Simulator::listenOn(const std::string& name) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // An abstract name: a NUL, then the name's bytes, no terminator.
  if (name.empty() || name.size() > sizeof address.sun_path - 1) {
    logLine("the socket name must have 1 to " +
            std::to_string(sizeof address.sun_path - 1) + " bytes");
    return false;
  }
  // sun_path[0] stays zero from the value initialisation, which makes the name abstract.
  std::memcpy(address.sun_path + 1, name.data(), name.size());
  // The length covers the leading NUL and the name only; a terminator would become part of an
  // abstract name.
  const socklen_t length =
      static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
  listenFd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listenFd_ < 0 ||
      bind(listenFd_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      listen(listenFd_, 4) != 0) {
    logLine("cannot listen on \"" + name + "\": " + std::strerror(errno));
    return false;
  }
  event("listening " + name);
  return true;
}

void Simulator::accept() {
  const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
  if (fd < 0) return;
  // Each connection gets its own session (line buffer, echo, pending body) but all share modem_,
  // so a call or a setting changed by one terminal is seen by every other.
  clients_.push_back(std::unique_ptr<Client>(new Client{fd, AtSession(&modem_)}));
  logLine("terminal connected");
  event("connected");
}

void Simulator::broadcast(const std::string& bytes) {
  if (bytes.empty()) return;
  logLine("<- " + shown(bytes));
  // Unsolicited codes such as RING go to every connected terminal; MSG_NOSIGNAL keeps a closed
  // peer from raising SIGPIPE.
  for (auto& client : clients_)
    send(client->fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
}

void Simulator::read(Client* client, size_t index) {
  char data[512];
  const ssize_t n = recv(client->fd, data, sizeof data, 0);
  // Zero is an orderly close and a negative value an error; both drop the client.
  if (n <= 0) {
    logLine("terminal disconnected");
    event("disconnected");
    close(client->fd);
    // After this erase `client` no longer exists, which is why this return comes first and run
    // walks its list from the back.
    clients_.erase(clients_.begin() + static_cast<std::ptrdiff_t>(index));
    return;
  }
  logLine("-> " + shown(std::string(data, static_cast<size_t>(n))));
  const std::string reply = client->session.input(data, static_cast<size_t>(n));
  if (reply.empty()) return;
  logLine("<- " + shown(reply));
  send(client->fd, reply.data(), reply.size(), MSG_NOSIGNAL);
}

void Simulator::sent(const WholeSms& sms) {
  std::string error;
  // The outbox gets the message only when the record is appended; on failure the harness gets an
  // "error outbox:" event instead of "sms".
  if (!appendOutboxRecord(outbox_, outboxRecord(outboxTimeNow(), sms.destination, sms.text), &error)) {
    logLine("outbox: " + error);
    event("error outbox: " + error);
    return;
  }
  event("sms " + sms.destination + " " + std::to_string(sms.text.size()));
}

void Simulator::play(const CallStep& step) {
  // A ring during an active call is dropped here, so the call state is not touched and no RING is
  // sent.
  if (step.code == kRingCode) {
    if (modem_.callState() == AtModem::CallState::kActive) {
      logLine("ring ignored: the call is active");
      return;
    }
    broadcast(modem_.ring());
    event("ring " + modem_.callNumber());
  } else if (step.code == kConnectCode) {
    // Only the terminal can take the call (ATA); the harness does that as
    // the person would, on this event.
    if (modem_.callState() == AtModem::CallState::kRinging)
      event("connect " + modem_.callNumber());
    else
      logLine("connect ignored: no call is ringing");
  } else if (step.code == kCallEndCode) {
    broadcast(modem_.end());
    event("end");
  } else if (step.code == kCallerIdCode) {
    // The number is taken from the step's payload; a step without one leaves the modem ringing
    // with no number to report.
    modem_.callerId(callerNumber(step.payload));
    event("callerid " + modem_.callNumber());
  } else {
    logLine("step of line " + std::to_string(step.line) + " has no meaning for a modem");
  }
}

void Simulator::control(const std::string& line) {
  std::istringstream words(line);
  std::string command;
  // Blank lines and lines whose first word starts with '#' are skipped without a log line.
  if (!(words >> command) || command[0] == '#') return;
  std::string rest;
  // `rest` is everything after the first word with its leading whitespace removed, so "play
  // a.script" reads the file "a.script".
  std::getline(words >> std::ws, rest);
  logLine("control: " + line);
  if (command == "quit") {
    quit_ = true;
  } else if (command == "sms-refuse" && (rest == "on" || rest == "off")) {
    modem_.setRefuseSms(rest == "on");
  } else if (command == "sms-stall" && (rest == "on" || rest == "off")) {
    modem_.setStallSms(rest == "on");
  } else if (command == "status") {
    // Indexed by the CallState value, so the names must stay in the enum's order: idle, ringing,
    // active.
    static const char* const kStates[] = {"idle", "ringing", "active"};
    event(std::string("status ") + kStates[static_cast<int>(modem_.callState())] +
          (modem_.callNumber().empty() ? "" : " " + modem_.callNumber()) +
          " terminals " + std::to_string(clients_.size()));
  } else if (command == "play") {
    std::ifstream file(rest, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    std::vector<CallStep> steps;
    std::string error;
    if (!file) {
      event("error cannot read " + rest);
    } else if (!parseCallScript(text.str(), &steps, &error)) {
      event("error " + rest + ": " + error);
    } else {
      // Delays add up from step to step: delays of 0, 3000 and 3000 put the steps at now, now + 3
      // s and now + 6 s, or later if an earlier script has not finished.
      int64_t due = std::max(nowMs(), lastDue_);
      for (size_t i = 0; i < steps.size(); ++i) {
        due += steps[i].delayMs;
        steps_.push_back(Timed{due, steps[i], i + 1 == steps.size() ? rest : ""});
      }
      lastDue_ = due;
      // An empty script has no last step to carry its name, so "done" is sent here at once.
      if (steps.empty()) event("done " + rest);
    }
  } else {
    // A single step now, in the scripts' own words.
    std::vector<CallStep> steps;
    std::string error;
    // Any other line is read as one script line with a zero delay and played now, without waiting
    // behind queued steps.
    if (!parseCallScript("0 " + line, &steps, &error) || steps.size() != 1)
      event("error unknown command: " + line);
    else
      play(steps[0]);
  }
}

int Simulator::run(int controlFd) {
  std::string pending;
  bool controlOpen = true;
  while (!quit_ && !stopRequested) {
    std::vector<pollfd> fds;
    fds.push_back({listenFd_, POLLIN, 0});
    // A negative descriptor makes poll skip the entry, which keeps fds[1] in place so clients
    // still start at fds[2].
    fds.push_back({controlOpen ? controlFd : -1, POLLIN, 0});
    for (auto& client : clients_) fds.push_back({client->fd, POLLIN, 0});
    int timeout = -1;
    // Waits until the first queued step is due, with a timeout of 0 when it is already late, and
    // for ever when nothing is queued.
    if (!steps_.empty())
      timeout = static_cast<int>(std::max<int64_t>(0, steps_.front().due - nowMs()));
    const int ready = poll(fds.data(), fds.size(), timeout);
    if (ready < 0 && errno != EINTR) {
      logLine(std::string("poll: ") + std::strerror(errno));
      return 1;
    }
    // Due steps play on every pass, whether poll timed out, was interrupted or found input.
    while (!steps_.empty() && steps_.front().due <= nowMs()) {
      const Timed timed = steps_.front();
      steps_.pop_front();
      play(timed.step);
      if (!timed.script.empty()) event("done " + timed.script);
    }
    // A timeout or a signal leaves no revents to look at.
    if (ready <= 0) continue;
    if (fds[1].revents & (POLLIN | POLLHUP)) {
      char data[512];
      const ssize_t n = ::read(controlFd, data, sizeof data);
      if (n <= 0) {
        controlOpen = false;  // standard input ended: keep serving the modem
      } else {
        // Control input may arrive in pieces; only complete lines are run, and the remainder waits
        // for its newline.
        pending.append(data, static_cast<size_t>(n));
        size_t newline;
        while ((newline = pending.find('\n')) != std::string::npos) {
          control(pending.substr(0, newline));
          pending.erase(0, newline + 1);
        }
        // A partial line over 4096 bytes is thrown away so that input without a newline cannot
        // grow `pending` without bound.
        if (pending.size() > 4096) {
          event("error control line too long");
          pending.clear();
        }
      }
    }
    // Clients from the back, so a removal does not skip one.
    for (size_t i = clients_.size(); i-- > 0;)
      if (fds[2 + i].revents & (POLLIN | POLLHUP | POLLERR)) read(clients_[i].get(), i);
    // Last: a new client has no place in `fds` yet.
    if (fds[0].revents & POLLIN) accept();
  }
  for (auto& client : clients_) close(client->fd);
  close(listenFd_);
  event("stopped");
  return 0;
}

int usage() {
  std::fprintf(stderr,
               "usage: modem_simulator SOCKET-NAME [--outbox FILE] [--control FIFO]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // The socket name must come first, and a name starting with '-' is taken as a misplaced option.
  if (argc < 2 || argv[1][0] == '-') return usage();
  const std::string name = argv[1];
  std::string outbox = "sms-outbox.txt", controlPath;
  for (int i = 2; i < argc; ++i) {
    const std::string option = argv[i];
    // Every option needs a value after it, so a last argument that stands alone is a usage error.
    if (i + 1 == argc) return usage();
    if (option == "--outbox") outbox = argv[++i];
    else if (option == "--control") controlPath = argv[++i];
    else return usage();
  }
  struct sigaction action{};
  action.sa_handler = onSignal;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
  // A write to a terminal that has gone away then fails with an error instead of ending the
  // process.
  signal(SIGPIPE, SIG_IGN);

  int controlFd = STDIN_FILENO;
  if (!controlPath.empty()) {
    // An existing FIFO is reused, so a harness may create it before starting the simulator.
    if (mkfifo(controlPath.c_str(), 0600) != 0 && errno != EEXIST) {
      logLine("cannot make " + controlPath + ": " + std::strerror(errno));
      return 1;
    }
    // Read and write: the FIFO then never reports an end when a writer
    // closes it, and opening it does not wait for one.
    controlFd = open(controlPath.c_str(), O_RDWR | O_CLOEXEC);
    if (controlFd < 0) {
      logLine("cannot open " + controlPath + ": " + std::strerror(errno));
      return 1;
    }
  }
  Simulator simulator(outbox);
  if (!simulator.listenOn(name)) return 1;
  // The exit status is 2 for a usage error, 1 when setup or poll fails, and 0 after quit or a
  // signal.
  return simulator.run(controlFd);
}
