/*
 * Runs a simulated AT modem over plain strings. AtSession::input gathers bytes into command lines.
 * line splits the text after "AT" into basic and extended commands and appends their information
 * lines, then OK or ERROR. body takes the message text that follows AT+CMGS, up to Ctrl-Z or Esc.
 * Sessions reach one shared AtModem through a pointer and, as its friend, change its call state,
 * SMS mode, character set and report settings directly. The incoming-call steps callerId, ring and
 * end are driven from outside and return unsolicited codes for the caller to send.
 */
#include "tools/modem_simulator/at_modem.h"

#include <cctype>
#include <cstdlib>
#include <vector>

#include "tools/modem_simulator/gsm7.h"
#include "platform/common/utf8.h"

namespace {

// Ctrl-Z sends a message body after AT+CMGS and Esc cancels it; input and body compare against
// these two.
constexpr char kCtrlZ = 0x1A;
constexpr char kEsc = 0x1B;

std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Frames a result the way the modem sends it, so resultLine("OK") gives "\r\nOK\r\n".
std::string resultLine(const std::string& text) { return "\r\n" + text + "\r\n"; }

// A whole decimal number in [low, high]; anything else is refused.
bool parseInt(const std::string& text, long low, long high, long* value) {
  // Nine digits at most keep the value below 1,000,000,000, which strtol returns without
  // overflowing a long; an empty or signed text is refused before strtol sees it.
  if (text.empty() || text.size() > 9) return false;
  for (char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  *value = std::strtol(text.c_str(), nullptr, 10);
  return *value >= low && *value <= high;
}

// Splits "a,\"b,c\",d" at the commas outside quotes, removing the quotes.
std::vector<std::string> arguments(const std::string& text) {
  // Starts with one empty argument, so an empty text gives {""} and callers may always read
  // args[0].
  std::vector<std::string> out(1);
  bool quoted = false;
  for (char c : text) {
    if (c == '"') quoted = !quoted;
    else if (c == ',' && !quoted) out.emplace_back();
    else out.back() += c;
  }
  return out;
}

bool fromUcs2Hex(const std::string& hex, std::u16string* text) {
  // Each UTF-16 unit is four hex digits, most significant first, so "0041" gives 'A'; units are
  // appended to `text`, and a bad digit stops the loop with the earlier units already added.
  if (hex.size() % 4 != 0) return false;
  for (size_t i = 0; i < hex.size(); i += 4) {
    unsigned unit = 0;
    for (size_t k = i; k < i + 4; ++k) {
      const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(hex[k])));
      if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
      unit = unit << 4 | static_cast<unsigned>(c <= '9' ? c - '0' : c - 'A' + 10);
    }
    *text += static_cast<char16_t>(unit);
  }
  return true;
}

// Text-mode text in the character set chosen with AT+CSCS.
bool decodeText(const std::string& charset, const std::string& bytes,
                std::u16string* text) {
  // UCS2 and UTF-8 are converted as whole texts, and GSM as one septet per byte; any other
  // character set falls through to the byte-for-byte mapping below.
  if (charset == "UCS2") return fromUcs2Hex(bytes, text);
  if (charset == "UTF-8") {
    *text = utf16FromUtf8(bytes);
    return true;
  }
  if (charset == "GSM") {
    *text = decodeGsm7Unpacked(bytes);
    return true;
  }
  // Each byte becomes the code point of the same value, which is how IRA and 8859-1 are read here.
  for (char c : bytes) *text += static_cast<unsigned char>(c);  // IRA, 8859-1
  return true;
}

}  // namespace

// A new number only moves an idle modem to ringing; on a ringing or active call it just replaces
// the number that +CLIP and +CLCC show.
void AtModem::callerId(const std::string& number) {
  number_ = number;
  if (call_ == CallState::kIdle) call_ = CallState::kRinging;
}

// A ring on an idle modem starts the call, so a script need not send caller identification first.
std::string AtModem::ring() {
  if (call_ == CallState::kIdle) call_ = CallState::kRinging;
  // An answered call gets no further RING, and the empty string tells the caller there is nothing
  // to send.
  if (call_ != CallState::kRinging) return "";
  std::string out = resultLine("RING");
  // +CLIP's type is 145 for a number written with a leading '+' and 129 otherwise; without a
  // number only RING is sent.
  if (!number_.empty())
    out += resultLine("+CLIP: \"" + number_ + "\"," +
                      (number_[0] == '+' ? "145" : "129"));
  return out;
}

std::string AtModem::end() {
  // NO CARRIER is reported only when a call was ringing or active, so ending twice sends it once.
  const bool hadCall = call_ != CallState::kIdle;
  call_ = CallState::kIdle;
  number_.clear();
  return hadCall ? resultLine("NO CARRIER") : "";
}

// Runs in one of two modes: command mode, where CR or LF ends a line, and body mode after AT+CMGS,
// where only Ctrl-Z or Esc ends the text. CR LF gives two line ends, and the empty second line is
// dropped by line without a reply.
std::string AtSession::input(const char* data, size_t size) {
  std::string reply;
  for (size_t i = 0; i < size; ++i) {
    const char c = data[i];
    if (inBody_) {
      // The LF of a command line's CR LF is not the body's first character.
      const bool lineEnd = bodyStart_ && c == '\n';
      bodyStart_ = false;
      if (lineEnd) continue;
      // The terminator is passed on and not stored, and body leaves the session in command mode
      // again.
      if (c == kCtrlZ || c == kEsc) {
        body(c, &reply);
      } else if (buffer_.size() < kMaxLine) {
        buffer_ += c;
      } else {
        // Bytes past kMaxLine are dropped but remembered, so body refuses the whole message
        // instead of sending a cut one.
        overflow_ = true;
      }
    } else if (c == '\r' || c == '\n') {
      // An over-long line is answered with one ERROR and none of its commands run.
      if (overflow_) {
        if (modem_->hooks_.log)
          modem_->hooks_.log("refused a command line over " +
                             std::to_string(kMaxLine) + " bytes");
        reply += resultLine("ERROR");
      } else {
        line(buffer_, &reply);
      }
      buffer_.clear();
      // The flag is cleared only at the line end, so every byte up to that end still counts as
      // part of the refused line.
      overflow_ = false;
    } else if (buffer_.size() < kMaxLine) {
      buffer_ += c;
    } else {
      overflow_ = true;
    }
  }
  return reply;
}

void AtSession::line(const std::string& raw, std::string* reply) {
  size_t start = 0;
  while (start < raw.size() && std::isspace(static_cast<unsigned char>(raw[start]))) ++start;
  // A line of only whitespace, such as the empty one between CR and LF, gets no echo and no reply.
  if (start == raw.size()) return;
  // The echo repeats the line as typed, leading whitespace included, followed by CR.
  if (echo_) *reply += raw + "\r";
  const std::string text = raw.substr(start);
  auto log = [this](const std::string& what) {
    if (modem_->hooks_.log) modem_->hooks_.log(what);
  };
  // "at" and "At" are accepted; anything shorter or not starting with AT is answered ERROR without
  // running a command.
  if (text.size() < 2 || std::toupper(static_cast<unsigned char>(text[0])) != 'A' ||
      std::toupper(static_cast<unsigned char>(text[1])) != 'T') {
    log("not a command: \"" + text + "\"");
    *reply += resultLine("ERROR");
    return;
  }
  const std::string commands = text.substr(2);
  std::string info;
  size_t i = 0;
  // Commands are taken one after another, so "ATE0+CMEE=1;+CREG?" runs E with "0", then +CMEE=1,
  // then +CREG?, and their information lines are collected in `info` before the single final
  // result.
  while (i < commands.size()) {
    const char c = commands[i];
    Result result = Result::kOk;
    if (c == ' ' || c == ';') {
      ++i;
      continue;
    }
    if (c == '+' || c == '^' || c == '%' || c == '$') {
      // Extended commands run to a ';' outside quotes.
      size_t end = i;
      bool quoted = false;
      while (end < commands.size() && (quoted || commands[end] != ';')) {
        if (commands[end] == '"') quoted = !quoted;
        ++end;
      }
      result = extended(commands.substr(i, end - i), &info);
      i = end;
    } else {
      // A basic command's argument is the digits, '=' and '?' after its letter, so "V1" gives V
      // with "1" and "S0=0" gives S with "0=0".
      char name = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      size_t end = i + 1;
      // An '&' command takes the next character in lower case as its name, so "&F" reaches basic
      // as 'f'.
      if (name == '&' && end < commands.size()) {
        name = static_cast<char>(std::tolower(static_cast<unsigned char>(commands[end])));
        ++end;
      }
      if (name == 'D') {
        end = commands.size();  // a dial string is the rest of the line
      } else {
        while (end < commands.size() &&
               (std::isdigit(static_cast<unsigned char>(commands[end])) ||
                commands[end] == '=' || commands[end] == '?'))
          ++end;
      }
      result = basic(name, commands.substr(i + 1, end - i - 1), &info);
      i = end;
    }
    // The first failing command stops the line. Information from earlier commands is still sent,
    // and the error is worded by the +CMEE mode, with a fixed code 4 when that mode is not 0.
    if (result == Result::kError) {
      log("answered ERROR to \"" + text + "\"");
      *reply += info + resultLine(modem_->cmeeMode_ != 0 ? "+CME ERROR: 4" : "ERROR");
      // A failure after AT+CMGS on the same line cancels the body that command had opened.
      inBody_ = false;
      return;
    }
  }
  // After a good AT+CMGS the reply is the "> " prompt instead of OK, and the next LF is skipped as
  // the end of this line.
  if (inBody_) {
    *reply += "\r\n> ";
    buffer_.clear();
    bodyStart_ = true;
    return;
  }
  *reply += info + resultLine("OK");
}

AtSession::Result AtSession::basic(char command, const std::string& argument,
                                   std::string* info) {
  AtModem& m = *modem_;
  switch (command) {
    case 'E':
      // Only "E1" turns echo on; "E", "E0" and any other argument turn it off.
      echo_ = argument == "1";
      return Result::kOk;
    case 'I':
      *info += resultLine("Vantorel modem simulator");
      return Result::kOk;
    case 'A':
      // ATA answers only a ringing call; on an idle or active modem it is an error.
      if (m.call_ != AtModem::CallState::kRinging) return Result::kError;
      m.call_ = AtModem::CallState::kActive;
      if (m.hooks_.answered) m.hooks_.answered();
      return Result::kOk;
    case 'H':
      // A hang-up from the terminal clears the call silently: NO CARRIER is only sent for an end
      // from the far side.
      m.call_ = AtModem::CallState::kIdle;
      m.number_.clear();
      return Result::kOk;
    // These settings are accepted and ignored, whatever their argument.
    case 'V': case 'Q': case 'Z': case 'L': case 'M': case 'X': case 'S':
    case 'f': case 'c': case 'd':  // &F, &C, &D
      return Result::kOk;
    default:
      return Result::kError;  // dialling out, among others
  }
}

AtSession::Result AtSession::extended(const std::string& command,
                                      std::string* info) {
  AtModem& m = *modem_;
  // The name runs to the first '=' or '?', and the rest decides the form: "?" reads, "=?" tests,
  // nothing executes, and "=..." sets with comma-separated arguments.
  const size_t cut = command.find_first_of("=?");
  const std::string name = upper(command.substr(0, cut));
  const std::string suffix = cut == std::string::npos ? "" : command.substr(cut);
  const bool read = suffix == "?", test = suffix == "=?", exec = suffix.empty();
  // A suffix that starts with '?' but is longer than "?" is none of the four forms, so every
  // branch below refuses it.
  const bool set = !read && !test && !exec && suffix[0] == '=';
  const std::vector<std::string> args = set ? arguments(suffix.substr(1)) : std::vector<std::string>{};
  auto say = [info](const std::string& text) { *info += resultLine(text); };
  long n = 0;

  if (exec && name == "+GCAP") return say("+GCAP: +CGSM"), Result::kOk;
  if (exec && (name == "+CGMI" || name == "+GMI")) return say("Vantorel"), Result::kOk;
  if (exec && (name == "+CGMM" || name == "+GMM")) return say("Modem Simulator"), Result::kOk;
  if (exec && (name == "+CGMR" || name == "+GMR")) return say("1.0"), Result::kOk;
  if (exec && (name == "+CGSN" || name == "+GSN")) return say("490154203237518"), Result::kOk;
  if (exec && name == "+CIMI") return say("262011234567890"), Result::kOk;
  if (read && name == "+CPIN") return say("+CPIN: READY"), Result::kOk;
  if (exec && name == "+CSQ") return say("+CSQ: 20,99"), Result::kOk;
  if (name == "+CFUN") {
    if (read) return say("+CFUN: 1"), Result::kOk;
    if (test) return say("+CFUN: (0,1,4),(0,1)"), Result::kOk;
    return set ? Result::kOk : Result::kError;
  }
  if (name == "+CREG" || name == "+CGREG") {
    // One reference serves both commands, so the read and set code below acts on whichever mode
    // field the name picks.
    int& mode = name == "+CREG" ? m.cregMode_ : m.cgregMode_;
    if (read) return say(name + ": " + std::to_string(mode) + ",1"), Result::kOk;
    if (test) return say(name + ": (0-2)"), Result::kOk;
    if (set && parseInt(args[0], 0, 2, &n)) return mode = static_cast<int>(n), Result::kOk;
    return Result::kError;
  }
  if (name == "+COPS") {
    if (read) {
      // The operator name follows the format chosen with AT+COPS=3,n: format 2 gives the numeric
      // form, 0 and 1 give the long name.
      const std::string op = m.copsFormat_ == 2 ? "26299" : "Vantorel Net";
      return say("+COPS: 0," + std::to_string(m.copsFormat_) + ",\"" + op + "\",0"), Result::kOk;
    }
    if (test) return say("+COPS: (2,\"Vantorel Net\",\"Vantorel\",\"26299\",0),,(0-4),(0-2)"), Result::kOk;
    // Only "3,n" changes anything, and only the format; "0" asks for automatic selection and is
    // accepted without effect.
    if (set && args.size() >= 2 && args[0] == "3" && parseInt(args[1], 0, 2, &n))
      return m.copsFormat_ = static_cast<int>(n), Result::kOk;
    if (set && args[0] == "0") return Result::kOk;
    return Result::kError;
  }
  if (name == "+CMEE") {
    if (read) return say("+CMEE: " + std::to_string(m.cmeeMode_)), Result::kOk;
    if (test) return say("+CMEE: (0-2)"), Result::kOk;
    if (set && parseInt(args[0], 0, 2, &n)) return m.cmeeMode_ = static_cast<int>(n), Result::kOk;
    return Result::kError;
  }
  if (name == "+CMGF") {
    if (read) return say("+CMGF: " + std::string(m.pduMode_ ? "0" : "1")), Result::kOk;
    if (test) return say("+CMGF: (0,1)"), Result::kOk;
    if (set && parseInt(args[0], 0, 1, &n)) return m.pduMode_ = n == 0, Result::kOk;
    return Result::kError;
  }
  if (name == "+CSCS") {
    if (read) return say("+CSCS: \"" + m.charset_ + "\""), Result::kOk;
    if (test) return say("+CSCS: (\"IRA\",\"GSM\",\"UCS2\",\"UTF-8\",\"8859-1\")"), Result::kOk;
    // Character-set names are matched without regard to case and stored in upper case, so later
    // comparisons such as the one in decodeText see "UCS2" and never "ucs2".
    const std::string charset = set ? upper(args[0]) : "";
    if (charset == "IRA" || charset == "GSM" || charset == "UCS2" ||
        charset == "UTF-8" || charset == "8859-1")
      return m.charset_ = charset, Result::kOk;
    return Result::kError;
  }
  // The SIM's identity (EF ICCID, 0x2FE2, nibbles swapped as stored):
  // without it ModemManager retries for seconds before it enables.
  if (name == "+CRSM" && set && args.size() >= 2 && args[0] == "176" &&
      args[1] == "12258")
    return say("+CRSM: 144,0,\"98941021436587092143\""), Result::kOk;
  if (name == "+CSCA" && read) return say("+CSCA: \"+4917000000000\",145"), Result::kOk;
  if (name == "+CLCC") {
    if (test) return Result::kOk;
    if (!exec) return Result::kError;
    // The listing follows the +CLCC layout: index 1, direction 1 for an incoming call, state 0
    // when active and 4 while ringing, voice, not a conference, then the number and its type. An
    // idle modem lists nothing and still answers OK.
    if (m.call_ != AtModem::CallState::kIdle) {
      const std::string& number = m.number_;
      say(std::string("+CLCC: 1,1,") +
          (m.call_ == AtModem::CallState::kActive ? "0" : "4") + ",0,0,\"" +
          number + "\"," + (!number.empty() && number[0] == '+' ? "145" : "129"));
    }
    return Result::kOk;
  }
  if (name == "+CHUP" && exec) {
    m.call_ = AtModem::CallState::kIdle;
    m.number_.clear();
    return Result::kOk;
  }
  // Settings of reports the simulator always gives or never needs.
  if ((name == "+CLIP" || name == "+CRC" || name == "+CCWA" || name == "+CNMI") &&
      (set || test))
    return Result::kOk;
  if (name == "+CMGS" && set) {
    if (m.pduMode_) {
      // In PDU mode the argument is the PDU's length, 1 to 255, and is handed to the PDU decoder
      // once the body ends.
      if (!parseInt(args[0], 1, 255, &n)) return Result::kError;
      bodyLength_ = static_cast<size_t>(n);
      bodyDestination_.clear();
    } else {
      // In text mode the destination is written in the current character set, so with UCS2 it is
      // hex and is decoded before being kept as UTF-8.
      std::u16string number;
      if (args[0].empty() || !decodeText(m.charset_, args[0], &number)) return Result::kError;
      bodyDestination_ = utf8FromUtf16(number);
      bodyLength_ = 0;
    }
    // The mode is fixed at AT+CMGS, so body decodes the text the way the command announced it.
    bodyPdu_ = m.pduMode_;
    inBody_ = true;
    return Result::kOk;
  }
  return Result::kError;
}

void AtSession::body(char terminator, std::string* reply) {
  // Copies and clears the body state first, so every return below leaves the session ready for the
  // next command line.
  const std::string text = buffer_;
  const bool overflow = overflow_;
  buffer_.clear();
  overflow_ = false;
  inBody_ = false;
  AtModem& m = *modem_;
  auto log = [&m](const std::string& what) {
    if (m.hooks_.log) m.hooks_.log(what);
  };
  // Esc gives OK and sends nothing, and the message reference is not used up.
  if (terminator == kEsc) {
    *reply += resultLine("OK");  // cancelled: nothing is sent
    return;
  }
  WholeSms whole;
  bool complete = false;
  // A stalled modem sends no reply at all, not even an error, and keeps its reference for the next
  // message.
  if (m.stallSms_) {
    log("left a message unanswered as told to");
    return;
  }
  if (m.refuseSms_) {
    log("refused a message as told to");
    *reply += resultLine("+CMS ERROR: 500");
    return;
  }
  if (overflow) {
    log("refused a message body over " + std::to_string(kMaxLine) + " bytes");
    *reply += resultLine("+CMS ERROR: 304");
    return;
  }
  if (bodyPdu_) {
    std::string hex;
    // Whitespace inside the hex, such as line breaks from the terminal, is dropped before
    // decoding.
    for (char c : text)
      if (!std::isspace(static_cast<unsigned char>(c))) hex += c;
    SubmittedSms part;
    std::string error;
    if (!decodeSubmitPdu(hex, bodyLength_, &part, &error)) {
      log("refused PDU \"" + hex + "\": " + error);
      *reply += resultLine("+CMS ERROR: 304");
      return;
    }
    // A part of a longer message is acknowledged like a whole one but reaches the sent hook only
    // when the assembler reports the last part.
    complete = m.assembler_.add(part, &whole);
  } else {
    whole.destination = bodyDestination_;
    if (!decodeText(m.charset_, text, &whole.text)) {
      log("refused text in " + m.charset_ + ": \"" + text + "\"");
      *reply += resultLine("+CMS ERROR: 304");
      return;
    }
    complete = true;
  }
  if (complete && m.hooks_.sent) m.hooks_.sent(whole);
  *reply += resultLine("+CMGS: " + std::to_string(m.nextReference_)) + resultLine("OK");
  // References run 1 to 255 and wrap: 255 % 255 + 1 gives 1, and 7 gives 8.
  m.nextReference_ = m.nextReference_ % 255 + 1;
}
