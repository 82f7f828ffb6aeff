/*
 * Exercises the modem simulator from the PDU up. decodeSubmitPdu turns hex SMS-SUBMIT PDUs into a
 * SubmittedSms, and SmsAssembler joins numbered parts into a WholeSms. outboxRecord formats a sent
 * message as one line, and AtSession drives an AtModem from raw terminal bytes. Helpers build PDUs
 * by hand and compute the length that AT+CMGS announces, and Terminal collects what the modem's
 * hooks report.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/modem_simulator/at_modem.h"
#include "tools/modem_simulator/gsm7.h"
#include "tools/modem_simulator/outbox_record.h"
#include "tools/modem_simulator/sms_assembler.h"
#include "tools/modem_simulator/sms_pdu.h"
#include "platform/common/utf8.h"

namespace {

// PDUs as ModemManager 1.20 sent them to the simulator.
const char kGsm7Extension[] =  // "Preis: 5€ [ok] {x} ~^|\" to +4917012345678
    "0001000D91947110325476F80000205079393DD7816A9B3268C37BAF373ED00685DFA4409"
    "BDE86B2016E5E";
const char kUcs2National[] =  // "Grüße 😀" to 0301234567
    "0001000A8130103254760008100047007200FC00DF00650020D83DDE00";
const char kGsm7SecondPart[] =  // "3456789€nd of it", part 2 of 2, after a header
    "0041000D91947110325476F80000180500032D020266B49AED86CB6DCA6E32E86D06A5E9";
const char kUcs2SecondPart[] =  // part 2 of 2, reference 0x27
    "0041000D91947110325476F800081A050003270202D83DDE000047007200FC00DF006500"
    "20D83DDE00";

// Gives the TPDU length AT+CMGS announces: every octet except the leading service-centre length
// octet and the octets it counts. For 20 hex digits starting with 00 that is 10 - 1 - 0 = 9.
size_t tpduLength(const std::string& hex) {
  const size_t smsc = std::stoul(hex.substr(0, 2), nullptr, 16);
  return hex.size() / 2 - 1 - smsc;
}

// Writes upper-case hex, two digits per byte with the high nibble first, so 0xF8 becomes F8.
std::string hexOf(const std::vector<uint8_t>& bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  for (uint8_t b : bytes) {
    hex += kDigits[b >> 4];
    hex += kDigits[b & 0xF];
  }
  return hex;
}

// A UCS-2 SMS-SUBMIT to +4917012345678 with the given user data header.
std::string ucs2Pdu(const std::vector<uint8_t>& header, const std::u16string& text) {
  // The second octet is 0x41 instead of 0x01 when a header is given, which tells the decoder that
  // the user data starts with a header length octet.
  std::vector<uint8_t> pdu = {0x00, uint8_t(header.empty() ? 0x01 : 0x41), 0x00,
                              0x0D, 0x91, 0x94, 0x71, 0x10, 0x32, 0x54, 0x76,
                              0xF8, 0x00, 0x08};
  std::vector<uint8_t> data;
  if (!header.empty()) {
    data.push_back(static_cast<uint8_t>(header.size()));
    data.insert(data.end(), header.begin(), header.end());
  }
  for (char16_t unit : text) {
    data.push_back(static_cast<uint8_t>(unit >> 8));
    data.push_back(static_cast<uint8_t>(unit & 0xFF));
  }
  // For UCS-2 the user data length counts octets, the header included: concat8 plus u"ab" gives 1
  // + 5 + 4 = 10.
  pdu.push_back(static_cast<uint8_t>(data.size()));
  pdu.insert(pdu.end(), data.begin(), data.end());
  return hexOf(pdu);
}

// Builds a concatenation element with an 8-bit reference: element id 0, a length of three, then
// the reference, the part count and the part number.
std::vector<uint8_t> concat8(uint8_t ref, uint8_t count, uint8_t number) {
  return {0x00, 0x03, ref, count, number};
}

TEST(SubmitPdu, DecodesEveryForm) {
  struct Case {
    const char* what;
    std::string hex;
    std::string destination;
    std::u16string text;
    uint8_t partCount, partNumber;
  };
  // partCount and partNumber stay 0 for a whole message; the contradictory case claims part 3 of
  // 2, and the decoder treats it as whole.
  const Case cases[] = {
      {"GSM 7-bit with the extension table", kGsm7Extension, "+4917012345678",
       u"Preis: 5\u20AC [ok] {x} ~^|\\", 0, 0},
      {"UCS-2 with a surrogate pair, national number", kUcs2National,
       "0301234567", u"Gr\u00FC\u00DFe \U0001F600", 0, 0},
      {"GSM 7-bit after a header, from the next septet", kGsm7SecondPart,
       "+4917012345678", u"3456789\u20ACnd of it", 2, 2},
      {"a part with an 8-bit reference", kUcs2SecondPart, "+4917012345678",
       u"\U0001F600Gr\u00FC\u00DFe \U0001F600", 2, 2},
      {"relative validity period",
       "0011000B916407281553F80000AA0AE8329BFD4697D9EC37", "+46708251358",
       u"hellohello", 0, 0},
      {"absolute validity period, a service centre address",
       "07919471100000F019000B916407281553F8000021302151000000"
       "0AE8329BFD4697D9EC37",
       "+46708251358", u"hellohello", 0, 0},
      {"16-bit reference", ucs2Pdu({0x08, 0x04, 0x01, 0x02, 0x03, 0x01}, u"ab"),
       "+4917012345678", u"ab", 3, 1},
      {"a contradictory part number reads as a whole message",
       ucs2Pdu(concat8(7, 2, 3), u"x"), "+4917012345678", u"x", 0, 0},
      {"empty text", ucs2Pdu({}, u""), "+4917012345678", u"", 0, 0},
  };
  for (const Case& c : cases) {
    SubmittedSms sms;
    std::string error;
    // The length passed is the one AT+CMGS would announce, and decodeSubmitPdu checks it against
    // the hex it is given.
    ASSERT_TRUE(decodeSubmitPdu(c.hex, tpduLength(c.hex), &sms, &error))
        << c.what << ": " << error;
    EXPECT_EQ(sms.destination, c.destination) << c.what;
    EXPECT_EQ(utf8FromUtf16(sms.text), utf8FromUtf16(c.text)) << c.what;
    EXPECT_EQ(sms.partCount, c.partCount) << c.what;
    EXPECT_EQ(sms.partNumber, c.partNumber) << c.what;
  }
}

TEST(SubmitPdu, RefusesMalformedPdus) {
  const std::string good = kUcs2National;
  constexpr size_t kAsAnnounced = SIZE_MAX;  // the length the PDU implies
  struct Case {
    const char* what;
    std::string hex;
    size_t length;
  };
  const Case cases[] = {
      {"nothing", "", 0},
      {"odd number of digits", good + "0", tpduLength(good)},
      {"not hex", "00010G", 2},
      {"length other than announced", good, tpduLength(good) + 1},
      {"service centre address past the data", "0791947110", 0},
      {"not an SMS-SUBMIT", "0000000A813010325476000800", kAsAnnounced},
      {"address of 21 digits", "000100159100", kAsAnnounced},
      {"user data length past the data", "0001000A8130103254760008120047", kAsAnnounced},
      {"user data shorter than the data", "0001000A81301032547600080100470072", kAsAnnounced},
      {"GSM 7-bit length past the data", "0001000A8130103254760000050041", kAsAnnounced},
      {"UCS-2 of an odd number of octets", "0001000A813010325476000803004700", kAsAnnounced},
      {"header longer than the user data", "0041000A8130103254760008020500", kAsAnnounced},
      {"compressed text", "0001000A8130103254760020010041", kAsAnnounced},
      {"reserved coding", "0001000A81301032547600B00100", kAsAnnounced},
      {"over 140 octets of UCS-2",
       "0001000A813010325476000890" + std::string(2 * 0x90, '0'), kAsAnnounced},
  };
  for (const Case& c : cases) {
    SubmittedSms sms;
    std::string error;
    // SIZE_MAX marks cases whose length is right, so only the fault the case names can make
    // decoding fail.
    const size_t length = c.length == kAsAnnounced ? tpduLength(c.hex) : c.length;
    EXPECT_FALSE(decodeSubmitPdu(c.hex, length, &sms, &error)) << c.what;
    // Every refusal must also fill in the error text.
    EXPECT_FALSE(error.empty()) << c.what;
  }
}

// Every cut of a good PDU is refused; the sanitizers catch any read past it.
TEST(SubmitPdu, RefusesEveryCut) {
  for (const std::string& full : {std::string(kGsm7Extension), std::string(kGsm7SecondPart),
                                  std::string(kUcs2SecondPart)}) {
    for (size_t size = 0; size < full.size(); size += 2) {
      const std::string cut = full.substr(0, size);
      SubmittedSms sms;
      std::string error;
      // size / 2 - 1 is the length announced for a PDU without a service-centre address; below two
      // digits it would wrap, so 0 is passed instead.
      EXPECT_FALSE(decodeSubmitPdu(cut, size < 2 ? 0 : size / 2 - 1, &sms, &error))
          << size;
    }
  }
}

TEST(Gsm7, EscapesAndTheirEdges) {
  // Each 0x1B escape takes the code after it from the extension table.
  EXPECT_EQ(decodeGsm7Unpacked("\x1B\x65\x1B\x3C\x1B\x3E"), u"\u20AC[]");
  // A code the extension table lacks reads as the default table's.
  EXPECT_EQ(decodeGsm7Unpacked("\x1B\x41"), u"A");
  // An escape with nothing after it reads as a space.
  EXPECT_EQ(decodeGsm7Unpacked("a\x1B"), u"a ");
  // The length is given explicitly because the first code is a NUL byte, which would end the
  // literal.
  EXPECT_EQ(decodeGsm7Unpacked(std::string("\x00\x1E\x7F", 3)), u"@\u00DF\u00E0");
  std::u16string text;
  const uint8_t packed[] = {0xE8, 0x32, 0x9B, 0xFD, 0x46, 0x97, 0xD9, 0xEC, 0x37};
  EXPECT_TRUE(decodeGsm7(packed, sizeof packed, 0, 10, &text));
  EXPECT_EQ(text, u"hellohello");
  EXPECT_FALSE(decodeGsm7(packed, sizeof packed, 1, 10, &text));
  // A count far beyond what nine octets can hold is refused.
  EXPECT_FALSE(decodeGsm7(packed, sizeof packed, 0, SIZE_MAX / 4, &text));
}

// Builds an already decoded part directly, so the assembler is tested without any PDU.
SubmittedSms part(const std::string& destination, uint16_t reference,
                  uint8_t count, uint8_t number, const std::u16string& text) {
  SubmittedSms sms;
  sms.destination = destination;
  sms.concatReference = reference;
  sms.partCount = count;
  sms.partNumber = number;
  sms.text = text;
  return sms;
}

TEST(SmsAssembler, JoinsPartsInTheirOrder) {
  SmsAssembler assembler;
  WholeSms whole;
  // A surrogate pair split between the parts, which arrive last first; a
  // message to another number with the same reference in between.
  EXPECT_FALSE(assembler.add(part("+49170", 5, 2, 2, u"\xDE00 end"), &whole));
  EXPECT_FALSE(assembler.add(part("+49171", 5, 2, 1, u"other"), &whole));
  // A repeat of part 2 replaces the earlier one: the joined text ends in "!", not " end".
  EXPECT_FALSE(assembler.add(part("+49170", 5, 2, 2, u"\xDE00!"), &whole));
  // Part 1 completes the set, and its trailing high surrogate joins the low surrogate at the start
  // of part 2 into one emoji.
  ASSERT_TRUE(assembler.add(part("+49170", 5, 2, 1, u"start \xD83D"), &whole));
  EXPECT_EQ(whole.destination, "+49170");
  EXPECT_EQ(utf8FromUtf16(whole.text), "start \U0001F600!");
  // The +49171 part is still waiting for its partner.
  EXPECT_EQ(assembler.pending(), 1u);
  // A part count of 0 passes straight through as a whole message.
  ASSERT_TRUE(assembler.add(part("+49170", 0, 0, 0, u"alone"), &whole));
  EXPECT_EQ(whole.text, u"alone");
}

TEST(OutboxRecord, TheDesktopFormat) {
  // The third field is the text's size in UTF-16 octets, so 19 units give 38; a newline in the
  // text is written as backslash-n and the rest as UTF-8.
  EXPECT_EQ(outboxRecord("2026-12-10 10:47:53.252", "+4917012345678",
                         u"Bin gleich zur\u00FCck\n\u0416"),
            "2026-12-10 10:47:53.252\t+4917012345678\t38\tBin gleich zur\xC3\xBC"
            "ck\\n\xD0\x96\n");
  // Backslash, CR and tab are escaped in both the number and the text, and a lone surrogate
  // becomes U+FFFD; four units give 8.
  EXPECT_EQ(outboxRecord("t", "a\tb", u"\\\r\t\xD800"),
            "t\ta\\tb\t8\t\\\\\\r\\t\xEF\xBF\xBD\n");
}

// Drives one session the way a terminal would and keeps what the modem did.
struct Terminal {
  // sent, log and answered collect what the modem's three hooks report, in the order the Hooks
  // aggregate lists them.
  std::vector<WholeSms> sent;
  std::vector<std::string> log;
  int answered = 0;
  AtModem modem{AtModem::Hooks{
      [this](const WholeSms& sms) { sent.push_back(sms); },
      [this](const std::string& line) { log.push_back(line); },
      [this] { ++answered; }}};
  // Declared after modem, so modem is already constructed when the session takes its address.
  AtSession session{&modem};
  std::string say(const std::string& bytes) {
    return session.input(bytes.data(), bytes.size());
  }
};

// Frames a final result the way the modem does: an optional information line wrapped in CRLFs,
// then OK.
std::string ok(const std::string& info = "") {
  return (info.empty() ? "" : "\r\n" + info + "\r\n") + "\r\nOK\r\n";
}

TEST(AtSession, AnswersCommandLines) {
  struct Case {
    const char* input;
    std::string reply;
  };
  const Case cases[] = {
      {"AT\r", ok()},
      {"at+cmgf=?\r", ok("+CMGF: (0,1)")},
      {"ATE0;+CMEE=1;+CREG=2\r\n", ok()},
      {"AT+CREG?\r", ok("+CREG: 0,1")},
      {"AT+CPIN?;+CSQ\r", "\r\n+CPIN: READY\r\n\r\n+CSQ: 20,99\r\n" + ok()},
      {"AT+COPS=3,2;+COPS?\r", ok("+COPS: 0,2,\"26299\",0")},
      {"AT+CLCC\r", ok()},
      {"AT+CMGF=2\r", "\r\nERROR\r\n"},
      {"AT+UNKNOWN\r", "\r\nERROR\r\n"},
      {"ATD+4930123;\r", "\r\nERROR\r\n"},
      {"ATA\r", "\r\nERROR\r\n"},
      {"hello\r", "\r\nERROR\r\n"},
      {"\r\n\r", ""},
      {"AT+CMGS=0\r", "\r\nERROR\r\n"},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh Terminal, so settings such as echo cannot carry over from one case to
    // the next.
    Terminal t;
    EXPECT_EQ(t.say(c.input), c.reply) << c.input;
  }
  Terminal t;
  // An overlong command line is answered with a single ERROR, and the AT after it in the same
  // input is still read.
  EXPECT_EQ(t.say("AT" + std::string(2000, 'E') + "\rAT\r"),
            "\r\nERROR\r\n" + ok());
  EXPECT_EQ(t.say("ATE1\r"), ok());
  // After ATE1 the modem echoes each command before its reply.
  EXPECT_EQ(t.say("AT\r"), "AT\r" + ok());
}

TEST(AtSession, TakesAPduInAnyPiecesAndRefusesBadOnesAndOnRequest) {
  Terminal t;
  const std::string pdu = kUcs2National;
  const std::string command =
      "AT+CMGS=" + std::to_string(tpduLength(pdu)) + "\r";
  // AT+CMGS answers only with the prompt and then waits for the PDU.
  EXPECT_EQ(t.say(command), "\r\n> ");
  std::string reply;
  // Feeding one byte at a time shows that the session buffers a partial PDU; 0x1A ends it.
  for (char c : pdu + "\x1A") reply += t.say(std::string(1, c));
  EXPECT_EQ(reply, "\r\n+CMGS: 1\r\n" + ok());
  ASSERT_EQ(t.sent.size(), 1u);
  EXPECT_EQ(t.sent[0].destination, "0301234567");
  EXPECT_EQ(utf8FromUtf16(t.sent[0].text), "Gr\xC3\xBC\xC3\x9F" "e \xF0\x9F\x98\x80");

  // A PDU one digit short and a PDU of 1500 zeros both get CMS ERROR 304.
  EXPECT_EQ(t.say(command + pdu.substr(0, pdu.size() - 1) + "\x1A"),
            "\r\n> \r\n+CMS ERROR: 304\r\n");
  EXPECT_EQ(t.say(command + std::string(1500, '0') + "\x1A"),
            "\r\n> \r\n+CMS ERROR: 304\r\n");
  // ESC instead of 0x1A cancels the message: the reply is OK and nothing is sent.
  EXPECT_EQ(t.say(command + pdu + "\x1B"), "\r\n> " + ok());
  t.modem.setRefuseSms(true);
  // With setRefuseSms the modem answers 500; with setStallSms it gives no final result at all.
  EXPECT_EQ(t.say(command + pdu + "\x1A"), "\r\n> \r\n+CMS ERROR: 500\r\n");
  t.modem.setRefuseSms(false);
  t.modem.setStallSms(true);
  EXPECT_EQ(t.say(command + pdu + "\x1A"), "\r\n> ");
  t.modem.setStallSms(false);
  // Only the first PDU ever reached the sent hook.
  EXPECT_EQ(t.sent.size(), 1u);
  EXPECT_EQ(t.log.size(), 4u);
  // Commands work again after each.
  EXPECT_EQ(t.say("AT\r"), ok());
}

TEST(AtSession, ReassemblesPartsIntoOneMessage) {
  Terminal t;
  // 66 UCS-2 units fill the first part, which uses reference 0x27 like kUcs2SecondPart, so the two
  // join into one message.
  const std::u16string first(66, u'\u00FC');
  for (const std::string& pdu :
       {ucs2Pdu(concat8(0x27, 2, 1), first), std::string(kUcs2SecondPart)}) {
    t.say("AT+CMGS=" + std::to_string(tpduLength(pdu)) + "\r");
    EXPECT_EQ(t.say(pdu + "\x1A").substr(0, 9), "\r\n+CMGS: ");
  }
  ASSERT_EQ(t.sent.size(), 1u);
  EXPECT_EQ(utf8FromUtf16(t.sent[0].text),
            utf8FromUtf16(first + u"\U0001F600Gr\u00FC\u00DFe \U0001F600"));
}

TEST(AtSession, TextModeInTheChosenCharacterSet) {
  Terminal t;
  EXPECT_EQ(t.say("AT+CMGF=1\r"), ok());
  // In text mode the number is quoted and the body follows the prompt as plain text.
  EXPECT_EQ(t.say("AT+CMGS=\"+4930123\"\r\nHallo\x1A"),
            "\r\n> \r\n+CMGS: 1\r\n" + ok());
  EXPECT_EQ(t.say("AT+CSCS=\"UCS2\"\r"), ok());
  // With UCS2 chosen, the number and the body are both hex of UTF-16 units, and the message
  // reference goes on to 2.
  EXPECT_EQ(t.say("AT+CMGS=\"002B00340039\"\r00FCD83DDE00\x1A"),
            "\r\n> \r\n+CMGS: 2\r\n" + ok());
  // Three hex digits do not make a whole unit, so the body is refused with 304.
  EXPECT_EQ(t.say("AT+CMGS=\"002B00340039\"\r00F\x1A"),
            "\r\n> \r\n+CMS ERROR: 304\r\n");
  ASSERT_EQ(t.sent.size(), 2u);
  EXPECT_EQ(t.sent[0].destination, "+4930123");
  EXPECT_EQ(t.sent[0].text, u"Hallo");
  EXPECT_EQ(t.sent[1].destination, "+49");
  EXPECT_EQ(t.sent[1].text, u"\u00FC\U0001F600");
}

TEST(AtSession, FollowsTheCall) {
  Terminal t;
  EXPECT_EQ(t.modem.ring(), "\r\nRING\r\n");  // no number known yet
  t.modem.callerId("+4917012345678");
  // A number starting with + gets type 145, a national one 129.
  EXPECT_EQ(t.modem.ring(),
            "\r\nRING\r\n\r\n+CLIP: \"+4917012345678\",145\r\n");
  EXPECT_EQ(t.say("AT+CLCC\r"),
            ok("+CLCC: 1,1,4,0,0,\"+4917012345678\",145"));
  // ATA calls the answered hook, and the call's state in +CLCC goes from 4 to 0.
  EXPECT_EQ(t.say("ATA\r"), ok());
  EXPECT_EQ(t.answered, 1);
  EXPECT_EQ(t.say("AT+CLCC\r"),
            ok("+CLCC: 1,1,0,0,0,\"+4917012345678\",145"));
  EXPECT_EQ(t.modem.ring(), "");  // an answered call rings no more
  // end reports NO CARRIER once; after that +CLCC lists no call and a second end returns nothing.
  EXPECT_EQ(t.modem.end(), "\r\nNO CARRIER\r\n");
  EXPECT_EQ(t.say("AT+CLCC\r"), ok());
  EXPECT_EQ(t.modem.end(), "");

  t.modem.callerId("0301234567");
  EXPECT_EQ(t.modem.ring(), "\r\nRING\r\n\r\n+CLIP: \"0301234567\",129\r\n");
  // ATH ends a ringing call, after which +CLCC lists none.
  EXPECT_EQ(t.say("ATH\r"), ok());
  EXPECT_EQ(t.say("AT+CLCC\r"), ok());
}

}  // namespace
