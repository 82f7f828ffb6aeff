/*
 * Sets the number ticks from the ticked categories. deriveNumberTicks clears one kind's number
 * ticks and then calls addCategoryTicks. addCategoryTicks only ever sets ticks, so calling it
 * alone keeps ticks made by hand.
 */
#include "engine/tick_rules.h"

#include "engine/settings.h"
#include "engine/text.h"

bool listsInUse(ReplyKind kind) {
  // The second reply's lists count only for modes below 3.
  return kind == ReplyKind::main ? replySettings.mainMode != 0
                                 : replySettings.secondMode < 3;
}

int32_t& tickOf(NumberEntry& row, ReplyKind kind) {
  return kind == ReplyKind::main ? row.selectedMain : row.selectedSecond;
}

int32_t& tickOf(CategoryEntry& row, ReplyKind kind) {
  return kind == ReplyKind::main ? row.selectedMain : row.selectedSecond;
}

namespace {

int32_t numberRows() {
  // A negative count leaves the loops empty, since they start at row 1.
  return numberTable.count < kMaxNumberRows ? numberTable.count
                                            : kMaxNumberRows;
}

}  // namespace

void deriveNumberTicks(ReplyKind kind) {
  const int32_t numbers = numberRows();
  for (int32_t f = 1; f <= numbers; ++f) tickOf(numberTable.rows[f], kind) = 0;
  addCategoryTicks(kind);
}

void addCategoryTicks(ReplyKind kind) {
  const int32_t numbers = numberRows();
  const int32_t categories = categoryTable.count < kMaxCategoryRows
                                 ? categoryTable.count
                                 : kMaxCategoryRows;
  for (int32_t g = 1; g <= categories; ++g) {
    CategoryEntry& category = categoryTable.rows[g];
    // An empty name occurs in every text; it stands for no number.
    if (tickOf(category, kind) == 0 || category.name[0] == 0) continue;
    // The name is matched as part of the number's categories text, with case respected. A category
    // therefore ticks every number whose categories text contains its name anywhere.
    for (int32_t f = 1; f <= numbers; ++f)
      if (textContainsText(numberTable.rows[f].categories, category.name))
        tickOf(numberTable.rows[f], kind) = 1;
  }
}
