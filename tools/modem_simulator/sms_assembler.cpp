/*
 * Keeps unfinished concatenated messages in a deque of at most kMaxPending entries, each matched
 * on destination, reference and part count, and joins their texts in part-number order once every
 * part is there.
 */
#include "tools/modem_simulator/sms_assembler.h"

bool SmsAssembler::add(const SubmittedSms& part, WholeSms* whole) {
  if (part.partCount <= 1) {
    *whole = WholeSms{part.destination, part.text};
    return true;
  }
  const Key key{part.destination, part.concatReference, part.partCount};
  auto it = pending_.begin();
  while (it != pending_.end() && !(it->key == key)) ++it;
  if (it == pending_.end()) {
    if (pending_.size() == kMaxPending) pending_.pop_front();
    pending_.push_back(Pending{key, {}});
    it = pending_.end() - 1;
  }
  it->parts[part.partNumber] = part.text;
  // The map holds distinct part numbers, so a part sent again never completes the message early.
  if (it->parts.size() < part.partCount) return false;
  *whole = WholeSms{part.destination, {}};
  for (const auto& numbered : it->parts) whole->text += numbered.second;
  pending_.erase(it);
  return true;
}
