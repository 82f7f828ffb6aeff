// What becomes of each reply the SMS service is handed: the daemon tells
// the user and keeps the reply log. The SMS service knows the number and
// the text; who the caller is and which reply it was, the daemon says.
#pragma once

#include <string>

namespace linux_sms {

struct ReplyOutcome {
  std::string number;
  std::string text;
  std::string name;  // empty when the contacts do not know the number
  bool second = false;
  bool sent = false;
  std::string why;  // why it was not sent
};

// Fills in `name` and `second` for a reply being handed over; runs under
// the call lock, in the send itself.
using DescribeReply = void (*)(ReplyOutcome* outcome);
// Runs on the loop once a reply is sent or has failed.
using ReportReply = void (*)(const ReplyOutcome& outcome);

// Null for either turns that part off. Before the loop runs.
void setReplyReporting(DescribeReply describe, ReportReply report);

}  // namespace linux_sms
