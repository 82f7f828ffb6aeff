/*
 * Holds the two default reply texts and fillEmptyText, which copies one into a stored text only
 * when that text's first unit is 0.
 */
#include "engine/default_texts.h"

#include "engine/text.h"

const char16_t kDefaultMainText[] =
    u"Sorry I couldn't taken this call. I was busy too much. Please call me "
    u"later.";
const char16_t kDefaultSecondText[] =
    u"Auto-reply: Forgive me please, I didn't answered your call. I will call "
    u"back you, asap.";

void fillEmptyText(char16_t (&text)[kReplyTextCapacity],
                   const char16_t* defaultText) {
  if (text[0] == 0) copyText(text, defaultText);
}
